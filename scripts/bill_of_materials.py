#!/usr/bin/env python3
"""Writes the release's bill of materials, a CycloneDX 1.5 JSON document, to standard output.

    bill_of_materials.py VERSION COMMIT DIST < COMPONENTS

Every file in DIST is listed with its SHA-256; COMPONENTS has a line for each library or
package that a file holds, its fields separated by tabs: the file, the component's name,
its licence (an SPDX expression), then the package it comes from, its version, its source
package and source version, the package's kind (deb or npm) and its integrity as its lock
gives it (ALGORITHM-BASE64, or empty). Each Debian package in
DIST is read for what it needs installed (its Depends: libc6, at the least), each a required
component that the package depends on, of the least version the relation names. The
document names the tool that wrote it. Its time
is SOURCE_DATE_EPOCH and its serial number follows from the version and commit, so that the
same release gives the same bytes.
"""

import base64
import hashlib
import json
import os
import re
import subprocess
import sys
import time
import uuid
from urllib.parse import quote


def package_url(kind, package, version):
    """The package URL (purl) of a Debian or npm package at a version."""
    if kind == "npm":
        scope, _, name = package.rpartition("/")
        prefix = quote(scope, safe="") + "/" if scope else ""
        return f"pkg:npm/{prefix}{quote(name, safe='')}@{quote(version, safe='')}"
    return f"pkg:deb/debian/{quote(package, safe='')}@{quote(version, safe='')}"


def sha256_of(path):
    """The SHA-256 of a file, in hexadecimal."""
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


def needs_of(deb):
    """What the Debian package DEB needs installed: each relation of its Depends field, as
    (the package named, the relation as written), the first of a choice standing for it."""
    field = subprocess.run(
        ["dpkg-deb", "--field", deb, "Depends"], check=True, stdout=subprocess.PIPE, text=True
    ).stdout.strip()
    needs = []
    for relation in filter(None, (part.strip() for part in field.split(","))):
        needs.append((re.match(r"[^\s(|:]+", relation).group(0), relation))
    return needs


def required_component(deb, architecture, package, relation):
    """The component for a package that DEB needs installed, as its relation says: of the least
    version it names, where it names one."""
    least = re.search(r"\(>>?=?\s*([^)\s]+)\)", relation)
    return {
        "type": "library",
        "bom-ref": f"depends:{deb}:{package}",
        "name": package,
        **({"version": least.group(1)} if least else {}),
        "scope": "required",
        "purl": f"pkg:deb/debian/{quote(package, safe='')}?arch={quote(architecture, safe='')}",
        "description": f"needed installed by {deb}: {relation}",
        "properties": [{"name": "debian:depends", "value": relation}],
    }


def main():
    version, commit, dist = sys.argv[1:4]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    files = sorted(
        name for name in os.listdir(dist) if name not in ("SHA256SUMS", "SHA256SUMS.minisig")
    )
    components = {}
    holds = {name: [] for name in files}
    for line in sys.stdin:
        if not line.strip():
            continue
        (
            artefact,
            name,
            licence,
            package,
            package_version,
            source,
            source_version,
            kind,
            integrity,
        ) = line.rstrip("\n").split("\t")
        purl = package_url(kind, package, package_version)
        if purl not in components:
            component = {
                "type": "library",
                "bom-ref": purl,
                "name": name,
                "version": package_version,
                "licenses": [{"expression": licence}],
                "purl": purl,
            }
            if integrity:
                algorithm, _, digest = integrity.partition("-")
                component["hashes"] = [
                    {
                        "alg": algorithm.upper().replace("SHA", "SHA-"),
                        "content": base64.b64decode(digest).hex(),
                    }
                ]
            if kind == "deb":
                component["properties"] = [
                    {"name": "debian:package", "value": package},
                    {"name": "debian:source", "value": f"{source} {source_version}"},
                ]
                component["externalReferences"] = [
                    {
                        "type": "distribution",
                        "url": f"https://snapshot.debian.org/package/{quote(source, safe='')}/"
                        f"{quote(source_version, safe='')}/",
                    }
                ]
            components[purl] = component
        if artefact in holds and purl not in holds[artefact]:
            holds[artefact].append(purl)
    required = []
    for name in files:
        if name.endswith(".deb"):
            architecture = name[: -len(".deb")].rsplit("_", 1)[1]
            for package, relation in needs_of(os.path.join(dist, name)):
                component = required_component(name, architecture, package, relation)
                required.append(component)
                holds[name].append(component["bom-ref"])
    document = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.5",
        "serialNumber": "urn:uuid:"
        + str(uuid.uuid5(uuid.NAMESPACE_URL, f"torus/{version}/{commit}")),
        "version": 1,
        "metadata": {
            "timestamp": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(epoch)),
            "component": {
                "type": "application",
                "bom-ref": "torus",
                "name": "torus",
                "version": version,
                "description": "A shaded torus turning on the console",
                "licenses": [{"license": {"id": "MIT"}}],
                "purl": f"pkg:generic/torus@{quote(version, safe='')}",
                "properties": [{"name": "git:commit", "value": commit}],
            },
            "tools": {
                "components": [
                    {
                        "type": "application",
                        "name": "bill_of_materials.py",
                        "version": version,
                        "description": "scripts/bill_of_materials.py of torus, "
                        "run by scripts/release",
                    }
                ]
            },
        },
        "components": [
            {
                "type": "file",
                "bom-ref": f"file:{name}",
                "name": name,
                "version": version,
                "hashes": [{"alg": "SHA-256", "content": sha256_of(os.path.join(dist, name))}],
            }
            for name in files
        ]
        + [components[purl] for purl in sorted(components)]
        + required,
        "dependencies": [{"ref": "torus", "dependsOn": [f"file:{name}" for name in files]}]
        + [{"ref": f"file:{name}", "dependsOn": sorted(holds[name])} for name in files]
        + [{"ref": purl, "dependsOn": []} for purl in sorted(components)]
        + [{"ref": component["bom-ref"], "dependsOn": []} for component in required],
    }
    json.dump(document, sys.stdout, indent=2, sort_keys=True)
    sys.stdout.write("\n")


main()
