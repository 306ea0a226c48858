#!/usr/bin/env python3
"""Checks every scene file of a build list against the scene file schema, as an editor would."""
import json
import pathlib
import sys

import jsonschema


def main(schema_path: str, build_list_path: str) -> int:
    schema = json.loads(pathlib.Path(schema_path).read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    build_list = pathlib.Path(build_list_path)
    failures = 0
    for entry in json.loads(build_list.read_text())["scenes"]:
        scene_file = build_list.parent / entry["file"]
        for error in validator.iter_errors(json.loads(scene_file.read_text())):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{scene_file}: {where}: {error.message}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
