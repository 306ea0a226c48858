#!/usr/bin/env python3
"""The loader and the scene file schema agree: each case is a scene file that `plinth check`
loads and that the schema written by `plinth schema` validates, as an editor would. Both must
refuse it or both accept it; where both refuse, the loader's place is where the schema refuses
too, and the loader's reason ("expected X") is the description of the schema part that refuses.

Cases the schema cannot judge (names that must resolve) are listed as loader-only, so that the
boundary between the two stays written down.

    format_agreement.py PLINTH
"""
import json
import re
import pathlib
import subprocess
import sys
import tempfile

import jsonschema


def scene(*components, **object_fields):
    """A file of one object "A" holding `components`, with extra fields of the object."""
    obj = {"name": "A", **object_fields}
    if components:
        obj["components"] = list(components)
    return {"objects": [obj]}


def settings(type_name, **values):
    return {"type": type_name, "settings": values}


def controller(clips=None, states=None, **extra):
    """A file whose assets hold controller "D" (named by no setting: assets are checked whole)."""
    c = {"clips": clips if clips is not None else [{"name": "Idle", "length": 1}],
         "states": states if states is not None else [{"name": "Idle", "clip": "Idle"}], **extra}
    return {"assets": {"controllers": {"D": c}}, "objects": []}


def key(**fields):
    return controller(clips=[{"name": "Idle", "length": 1, "keys": [fields]}])


def binding(entry):
    return scene({"type": "Button", "settings": {"onPress": [entry]}})


S = "objects[0].components[0].settings"  # where the first component's settings are
C = "assets.controllers.D"

# (name, file, None when accepted, else (place, reason)); a file given as text is written as is.
CASES = [
    # Component settings: ranges, types, references, names.
    ("progress at its bounds", scene(settings("ProgressBar", value=0), settings("ProgressBar", value=1)), None),
    ("progress above 1", scene(settings("ProgressBar", value=1.5)), (f"{S}.value", "expected float from 0 to 1")),
    ("progress below 0", scene(settings("ProgressBar", value=-0.1)), (f"{S}.value", "expected float from 0 to 1")),
    ("progress as a text", scene(settings("ProgressBar", value="half")), (f"{S}.value", "expected float from 0 to 1")),
    ("camera size 0", scene(settings("Camera", orthographicSize=0)), (f"{S}.orthographicSize", "expected float above 0")),
    ("camera field of view 180", scene(settings("Camera", verticalFieldOfView=180)),
     (f"{S}.verticalFieldOfView", "expected float above 0 and below 180")),
    ("camera field of view just under 180", scene(settings("Camera", verticalFieldOfView=179.9)), None),
    ("camera flag as a number", scene(settings("Camera", orthographic=1)), (f"{S}.orthographic", "expected bool")),
    ("speed below 0", scene(settings("AnimationPlayer", speed=-1)), (f"{S}.speed", "expected float 0 or more")),
    ("anchor outside 0..1", scene(settings("UiRect", anchor=[0.5, 2])),
     (f"{S}.anchor", "expected vector2 of numbers from 0 to 1")),
    ("negative size", scene(settings("UiRect", size=[-1, 10])), (f"{S}.size", "expected vector2 of numbers 0 or more")),
    ("vector of three for two", scene(settings("UiRect", pivot=[0, 0, 0])), (f"{S}.pivot", "expected vector2")),
    ("number too large for a float", scene(settings("UiRect", anchoredPosition=[1e39, 0])),
     (f"{S}.anchoredPosition", "expected vector2")),
    ("largest float", scene(settings("UiRect", anchoredPosition=[3.4028234663852886e38, 0])), None),
    ("text as a number", scene(settings("scriptEmail", email=5)), (f"{S}.email", "expected text")),
    ("rotation of zeros", scene(settings("SculptManager", cameraRotation=[0, 0, 0, 0])),
     (f"{S}.cameraRotation", "expected rotation, a non-zero quaternion [x, y, z, w]")),
    ("rotation of three", scene(settings("SculptManager", cameraRotation=[0, 0, 1])),
     (f"{S}.cameraRotation", "expected rotation, a non-zero quaternion [x, y, z, w]")),
    ("rotation not of length 1", scene(settings("SculptManager", cameraRotation=[0, 0, 0, 2])), None),
    ("tiny rotation", scene(settings("SculptManager", cameraRotation=[0, 0, 1e-46, 0])), None),
    ("component reference without a type", scene(settings("SculptManager", cam="Camera")),
     (f"{S}.cam", "expected Camera (path#Type)")),
    ("component reference with a long index", scene(settings("SculptManager", cam="A#Camera[1234567]")),
     (f"{S}.cam", "expected Camera (path#Type)")),
    ("component reference with a trailing newline", scene(settings("SculptManager", cam="A#Camera\n")),
     (f"{S}.cam", "expected Camera (path#Type)")),
    ("object list of numbers", scene(settings("SculptManager", sculpts=[1])),
     (f"{S}.sculpts[0]", "expected an object path (from the scene root, or template:Name/child)")),
    ("unknown setting", scene(settings("ProgressBar", val=1)), (f"{S}.val", 'ProgressBar has no setting "val"')),
    ("run-time state as a setting", scene(settings("AnimatedArrow", time=1)),
     (f"{S}.time", 'AnimatedArrow has no setting "time"')),
    ("unknown component type", scene({"type": "Progress"}),
     ("objects[0].components[0].type", 'unknown component type "Progress"')),
    ("settings as a list", scene({"type": "ProgressBar", "settings": []}),
     (S, "expected an object of ProgressBar settings")),
    ("component field unknown", scene({"type": "ProgressBar", "colour": 1}),
     ("objects[0].components[0].colour", "unknown key")),
    ("component without a type", scene({"enabled": True}), ("objects[0].components[0]", 'expected an object with a "type"')),
    ("enabled as a number", scene({"type": "ProgressBar", "enabled": 1}),
     ("objects[0].components[0].enabled", "expected true or false")),
    ("look-at weight too large", scene(settings("LookAtConstraint", sources=[{"source": "A", "weight": 1e39}])),
     (f"{S}.sources[0].weight", "expected a number")),
    # Bindings.
    ("call without an operation", binding({"call": "A#Button"}),
     (f"{S}.onPress[0]", 'expected a call: an object with "call" and "operation"')),
    ("binding of neither kind", binding({"press": "A#Button"}),
     (f"{S}.onPress[0]", 'expected a binding: an object with "call" or "setActive"')),
    ("binding field unknown", binding({"setActive": "A", "flag": True}), (f"{S}.onPress[0].flag", "unknown key")),
    ("binding of both kinds", binding({"setActive": "A", "call": "A#Button", "operation": "Press"}),
     (f"{S}.onPress[0].call", "unknown key")),
    ("argument as a list", binding({"call": "A#Button", "operation": "SetInputEnabled", "argument": [True]}),
     (f"{S}.onPress[0].argument", "expected an argument: a number, true or false, a text or null")),
    ("argument too large for a float", binding({"call": "A#Button", "operation": "SetInputEnabled", "argument": 1e39}),
     (f"{S}.onPress[0].argument", "expected an argument: a number, true or false, a text or null")),
    ("active flag as a text", binding({"setActive": "A", "active": "no"}),
     (f"{S}.onPress[0].active", "expected true or false")),
    # Objects and their transforms.
    ("name with a slash", {"objects": [{"name": "a/b"}]},
     ("objects[0].name", "expected a name: not empty, without / or #, not starting with template:")),
    ("name of a template", {"objects": [{"name": "template:x"}]},
     ("objects[0].name", "expected a name: not empty, without / or #, not starting with template:")),
    ("empty name", {"objects": [{"name": ""}]},
     ("objects[0].name", "expected a name: not empty, without / or #, not starting with template:")),
    ("object without a name", {"objects": [{"active": True}]}, ("objects[0]", 'expected an object with a "name"')),
    ("object field unknown", scene(colour=[1, 0, 0]), ("objects[0].colour", "unknown key")),
    ("position of two", scene(position=[1, 2]), ("objects[0].position", "expected [x, y, z]")),
    ("position too large for a float", scene(position=[1e39, 0, 0]), ("objects[0].position", "expected [x, y, z]")),
    ("scale as a text", scene(scale="big"), ("objects[0].scale", "expected [x, y, z]")),
    ("euler of four", scene(euler=[0, 90, 0, 0]), ("objects[0].euler", "expected [x, y, z] in degrees")),
    ("rotation of zeros on an object", scene(rotation=[0, 0, 0, 0]),
     ("objects[0].rotation", "expected a non-zero quaternion [x, y, z, w]")),
    ("rotation and euler", scene(rotation=[0, 0, 0, 1], euler=[0, 0, 0]),
     ("objects[0]", 'give "rotation" or "euler", not both')),
    ("active as a text", scene(active="yes"), ("objects[0].active", "expected true or false")),
    ("components as an object", scene(components={}), ("objects[0].components", "expected a list of components")),
    ("children as an object", scene(children={}), ("objects[0].children", "expected a list of objects")),
    ("child without a name", scene(children=[{}]), ("objects[0].children[0]", 'expected an object with a "name"')),
    ("file field unknown", {"object": []}, ("object", "unknown key")),
    ("file as a list", [], ("", "expected a JSON object")),
    ("assets as a list", {"assets": []}, ("assets", "expected an object")),
    ("asset group unknown", {"assets": {"meshes": {}}}, ("assets.meshes", "unknown key")),
    # Clips, keys, states, events and sounds.
    ("a whole controller", controller(layers=2, rest=["Idle"], events=[{"state": "Idle", "time": 1}]), None),
    ("clip length 0", controller(clips=[{"name": "Idle", "length": 0}]),
     (f"{C}.clips[0].length", "expected a length of 0.001 seconds or more")),
    ("negative clip length", controller(clips=[{"name": "Idle", "length": -1}]),
     (f"{C}.clips[0].length", "expected a length of 0.001 seconds or more")),
    ("clip without a name", controller(clips=[{"length": 1}]),
     (f"{C}.clips[0]", 'expected a clip: an object with a "name"')),
    ("key times 0 and 1", controller(clips=[{"name": "Idle", "length": 1, "keys": [{"time": 0}, {"time": 1}]}]), None),
    ("key time above 1", key(time=1.5), (f"{C}.clips[0].keys[0].time", "expected a normalized time from 0 to 1")),
    ("key time below 0", key(time=-0.5), (f"{C}.clips[0].keys[0].time", "expected a normalized time from 0 to 1")),
    ("key without a time", key(scale=[1, 1, 1]), (f"{C}.clips[0].keys[0]", 'expected a pose key: an object with a "time"')),
    ("key field unknown", key(time=0, position=[0, 0, 0]), (f"{C}.clips[0].keys[0].position", "unknown key")),
    ("key rotation too large", key(time=0, rotation=[0, 1e39, 0]),
     (f"{C}.clips[0].keys[0].rotation", "expected [x, y, z] in degrees")),
    ("layer written 2.0", controller(states=[{"name": "Idle", "clip": "Idle", "layer": 2.0}]), None),
    ("layer 32", controller(states=[{"name": "Idle", "clip": "Idle", "layer": 32}]),
     (f"{C}.states[0].layer", "expected a layer from 0 to 31")),
    ("layer 1.5", controller(states=[{"name": "Idle", "clip": "Idle", "layer": 1.5}]),
     (f"{C}.states[0].layer", "expected a layer from 0 to 31")),
    ("no layers", controller(layers=0), (f"{C}.layers", "expected a number of layers from 1 to 32")),
    ("layers beyond an int", controller(layers=18446744073709551615),
     (f"{C}.layers", "expected a number of layers from 1 to 32")),
    ("loop as a text", controller(states=[{"name": "Idle", "clip": "Idle", "loop": "yes"}]),
     (f"{C}.states[0].loop", "expected true or false")),
    ("event time 2", controller(events=[{"state": "Idle", "time": 2}]),
     (f"{C}.events[0].time", "expected a normalized time from 0 to 1")),
    ("controller without states", {"assets": {"controllers": {"D": {"clips": []}}}},
     (C, 'expected a controller: an object with "clips" and "states"')),
    ("sound length 0", {"assets": {"sounds": {"S": {"length": 0}}}},
     ("assets.sounds.S.length", "expected a length of 0.001 seconds or more")),
    # Numbers JSON cannot hold: the loader refuses the text, the schema the infinity Python reads.
    ("number beyond a double", '{"objects": [{"name": "A", "position": [1e999, 0, 0]}]}',
     ("", "not valid JSON: number overflow parsing '1e999'")),
]

# Refused by the loader alone: what names something is beyond what a schema can say.
LOADER_ONLY = [
    ("object that is not there", scene(settings("SculptManager", sculpt="Nowhere")),
     (f"{S}.sculpt", 'no object at "Nowhere"')),
    ("operation that is not there", binding({"call": "A#Button", "operation": "Open"}),
     (f"{S}.onPress", 'binding 0: Button has no operation "Open"')),
    ("state of a clip that is not there", controller(states=[{"name": "Idle", "clip": "Run"}]) | {
        "objects": [{"name": "A", "components": [settings("AnimationPlayer", controller="D")]}]},
     (f"{S}.controller", 'controller "D": state 0: there is no clip "Run"')),
]


def strict_json(text):
    """Python reads NaN and Infinity as numbers; JSON has neither."""
    def refuse(name):
        raise ValueError(f"{name} is not JSON")
    return json.loads(text, parse_constant=refuse)


def place_of(path):
    out = ""
    for p in path:
        out += f"[{p}]" if isinstance(p, int) else (f".{p}" if out else str(p))
    return out


def schema_refusals(errors):
    """(place, description) of every error and of the errors under it (those of oneOf)."""
    for e in errors:
        place = place_of(e.absolute_path)
        if e.validator == "additionalProperties" and isinstance(e.instance, dict):
            known = e.schema.get("properties", {})
            for extra in e.instance:
                if extra not in known:
                    yield (f"{place}.{extra}" if place else extra), "unknown key"
        else:
            yield place, e.schema.get("description") if isinstance(e.schema, dict) else None
        yield from schema_refusals(e.context or [])


def load(plinth, path):
    """The loader's verdict: None when accepted, else its first error's text."""
    run = subprocess.run([plinth, "check", str(path)], capture_output=True, text=True)
    if run.returncode == 0:
        return None
    return run.stderr.splitlines()[0] if run.stderr else f"exit status {run.returncode}"


def main(plinth):
    schema = json.loads(subprocess.run([plinth, "schema"], capture_output=True, text=True,
                                       check=True).stdout)
    validator = jsonschema.Draft202012Validator(schema)
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        for cases, loader_only in ((CASES, False), (LOADER_ONLY, True)):
            for name, document, expected in cases:
                path = pathlib.Path(folder) / "case.scene.json"
                text = document if isinstance(document, str) else json.dumps(document)
                path.write_text(text)
                loaded = load(plinth, path)
                refusals = list(schema_refusals(validator.iter_errors(strict_json(text))))

                def fault(why):
                    faults.append(f"{name}: {why}\n    loader: {loaded or 'accepted'}\n"
                                  f"    schema: {refusals or 'accepted'}\n    file: {text}")

                if expected is None:
                    if loaded or refusals:
                        fault("expected both to accept")
                    continue
                place, reason = expected
                wanted = f"{path}: {place + ': ' if place else ''}{reason}"
                # The loader also says where (line and column) and what it found instead; the
                # agreement is about the place in the document and the reason.
                said = re.sub(r"^(.*?\.scene\.json)(?::\d+)+: ", r"\1: ", loaded or "")
                if ", found " not in wanted:
                    said = re.sub(r", found .*$", "", said)
                said = re.sub(r' \("[^"]*" is missing\)$', "", said)
                if said != wanted:
                    fault(f"expected the loader to say: {wanted}")
                elif loader_only:
                    if refusals:
                        fault("expected the schema to accept")
                elif not refusals:
                    fault("expected the schema to refuse too")
                elif place and not any(
                        p == place and (not reason.startswith("expected ") or d == reason[9:]
                                        or (d or "").startswith(reason[9:] + ", under "))
                        or p.startswith(place + "[") for p, d in refusals):
                    fault(f"expected the schema to refuse {place or 'the file'} for the same reason")
    for f in faults:
        print(f)
    print(f"{len(CASES) + len(LOADER_ONLY) - len(faults)} of {len(CASES) + len(LOADER_ONLY)} cases agree")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
