#!/usr/bin/env python3
"""Writes the release's bill of materials, a CycloneDX 1.5 JSON document, to standard output.

    bill_of_materials.py VERSION COMMIT DIST < COMPONENTS

Every file in DIST is listed with its SHA-256; COMPONENTS has a line for each library or
package that a file holds, its fields separated by tabs: the file, the component's name,
its licence (an SPDX expression), then the package it comes from, its version, its source
package and source version, and the package's kind (deb or npm). The document's time is
SOURCE_DATE_EPOCH and its serial number follows from the version and commit, so that the
same release gives the same bytes.
"""
import hashlib
import json
import os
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


def main():
    version, commit, dist = sys.argv[1:4]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    files = sorted(name for name in os.listdir(dist) if name not in ("SHA256SUMS", "SHA256SUMS.minisig"))
    components = {}
    holds = {name: [] for name in files}
    for line in sys.stdin:
        if not line.strip():
            continue
        artefact, name, licence, package, package_version, source, source_version, kind = (
            line.rstrip("\n").split("\t"))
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
            if kind == "deb":
                component["properties"] = [
                    {"name": "debian:package", "value": package},
                    {"name": "debian:source", "value": f"{source} {source_version}"},
                ]
                component["externalReferences"] = [{
                    "type": "distribution",
                    "url": f"https://snapshot.debian.org/package/{quote(source, safe='')}/"
                           f"{quote(source_version, safe='')}/",
                }]
            components[purl] = component
        if artefact in holds and purl not in holds[artefact]:
            holds[artefact].append(purl)
    document = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.5",
        "serialNumber": "urn:uuid:" + str(uuid.uuid5(uuid.NAMESPACE_URL, f"torus/{version}/{commit}")),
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
        ] + [components[purl] for purl in sorted(components)],
        "dependencies": [{"ref": "torus", "dependsOn": [f"file:{name}" for name in files]}] + [
            {"ref": f"file:{name}", "dependsOn": sorted(holds[name])} for name in files
        ] + [{"ref": purl, "dependsOn": []} for purl in sorted(components)],
    }
    json.dump(document, sys.stdout, indent=2, sort_keys=True)
    sys.stdout.write("\n")


main()
