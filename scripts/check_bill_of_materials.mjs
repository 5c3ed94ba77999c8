// Checks a CycloneDX 1.5 JSON document against the standard's strict schema, with the
// CycloneDX library that npm ci installed in MODULES' folder; prints what fails, and exits 1.
//
//   node scripts/check_bill_of_materials.mjs NPM-FOLDER DOCUMENT
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, document] = process.argv.slice(2);
const require = createRequire(join(folder, 'package.json'));
const { Validation } = require('@cyclonedx/cyclonedx-library');
const errors = await new Validation.JsonStrictValidator('1.5')  // CycloneDX 1.5
  .validate(readFileSync(document, 'utf8'));
if (errors !== null) {
  console.log(`${document} is not a valid CycloneDX 1.5 document:`);
  console.log(JSON.stringify(errors, null, 2));
  process.exit(1);
}
