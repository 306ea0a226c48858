#!/usr/bin/env python3
"""Writes the loader's small glTF test models: a skinned, morphing, animated bar and the
variants that read a feature (sparse accessors, quantised attributes, texture transforms), and
the faulty variants that must be refused. Run from anywhere; the files go beside this script."""
import base64
import copy
import json
import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
FLOAT, BYTE, UBYTE, SHORT, USHORT, UINT = 5126, 5120, 5121, 5122, 5123, 5125
FORMATS = {FLOAT: "f", BYTE: "b", UBYTE: "B", SHORT: "h", USHORT: "H", UINT: "I"}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


class Model:
    def __init__(self):
        self.buffer = bytearray()
        self.json = {"asset": {"version": "2.0", "generator": "plinth loader tests"},
                     "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
                     "accessors": [], "bufferViews": [], "buffers": []}

    def view(self, data, target=None):
        while len(self.buffer) % 4:
            self.buffer.append(0)
        view = {"buffer": 0, "byteOffset": len(self.buffer), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.buffer += data
        self.json["bufferViews"].append(view)
        return len(self.json["bufferViews"]) - 1

    def accessor(self, values, component, kind, normalized=False, bounds=False, target=None):
        width = WIDTH[kind]
        data = struct.pack("<" + FORMATS[component] * len(values), *values)
        if target == 34962 and width * struct.calcsize(FORMATS[component]) % 4:
            # attributes' elements start on 4-byte boundaries
            size = struct.calcsize(FORMATS[component])
            element = width * size
            padded = (element + 3) // 4 * 4
            rows = [data[i:i + element] + bytes(padded - element)
                    for i in range(0, len(data), element)]
            data = b"".join(rows)
        view = self.view(data, target)
        if width * struct.calcsize(FORMATS[component]) % 4 and target == 34962:
            self.json["bufferViews"][view]["byteStride"] = \
                (width * struct.calcsize(FORMATS[component]) + 3) // 4 * 4
        a = {"bufferView": view, "componentType": component, "type": kind,
             "count": len(values) // width}
        if normalized:
            a["normalized"] = True
        if bounds:
            a["min"] = [min(values[i::width]) for i in range(width)]
            a["max"] = [max(values[i::width]) for i in range(width)]
        self.json["accessors"].append(a)
        return len(self.json["accessors"]) - 1

    def node(self, node, parent=None):
        self.json["nodes"].append(node)
        index = len(self.json["nodes"]) - 1
        if parent is None:
            self.json["scenes"][0]["nodes"].append(index)
        else:
            self.json["nodes"][parent].setdefault("children", []).append(index)
        return index

    def animation(self, name, channels):
        """channels: (node, path, times, values, interpolation, kind)"""
        samplers, out = [], []
        for node, path, times, values, interpolation, kind in channels:
            t = self.accessor(times, FLOAT, "SCALAR", bounds=True)
            v = self.accessor(values, FLOAT, kind)
            samplers.append({"input": t, "output": v, "interpolation": interpolation})
            out.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.json.setdefault("animations", []).append(
            {"name": name, "channels": out, "samplers": samplers})

    def write(self, name):
        j = copy.deepcopy(self.json)
        j["buffers"] = [{"byteLength": len(self.buffer),
                         "uri": "data:application/octet-stream;base64," +
                                base64.b64encode(bytes(self.buffer)).decode()}]
        if j.pop("buffers_placeholder", False):
            j["buffers"].append({"byteLength": 4096,
                                 "extensions": {"EXT_meshopt_compression": {"fallback": True}}})
        (HERE / name).write_text(json.dumps(j, indent=1) + "\n")


def png_2x2():
    rows = b"".join(b"\0" + bytes(px) for px in ([255, 0, 0, 255, 0, 255, 0, 255],
                                                 [0, 0, 255, 255, 255, 255, 255, 255]))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + \
            struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


# The bar: two columns of three vertices, from y = 0 to y = 1, bent at y = 0.5 by its Tip joint.
POSITIONS = [-0.1, 0, 0, 0.1, 0, 0, -0.1, 0.5, 0, 0.1, 0.5, 0, -0.1, 1, 0, 0.1, 1, 0]
NORMALS = [0, 0, 1] * 6
UVS = [0, 1, 1, 1, 0, 0.5, 1, 0.5, 0, 0, 1, 0]
INDICES = [0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4]
JOINTS = [0, 0, 0, 0] * 2 + [0, 1, 0, 0] * 2 + [1, 0, 0, 0] * 2
WEIGHTS = [1, 0, 0, 0] * 2 + [0.5, 0.5, 0, 0] * 2 + [1, 0, 0, 0] * 2
GROW = [0, 0, 0] * 4 + [0, 0.5, 0] * 2  # the top rises by half


def translation_matrix(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def bar(ibm_tip=None, joints=JOINTS, weights=WEIGHTS, grow=GROW):
    m = Model()
    attributes = {
        "POSITION": m.accessor(POSITIONS, FLOAT, "VEC3", bounds=True, target=34962),
        "NORMAL": m.accessor(NORMALS, FLOAT, "VEC3", target=34962),
        "TEXCOORD_0": m.accessor(UVS, FLOAT, "VEC2", target=34962),
        "JOINTS_0": m.accessor(joints, UBYTE, "VEC4", target=34962),
        "WEIGHTS_0": m.accessor(weights, FLOAT, "VEC4", target=34962),
    }
    target = {"POSITION": m.accessor(grow, FLOAT, "VEC3", bounds=True, target=34962)}
    indices = m.accessor(INDICES, USHORT, "SCALAR", target=34963)
    m.json["meshes"].append({"name": "Bar", "weights": [0.25], "primitives": [
        {"attributes": attributes, "indices": indices, "targets": [target]}]})
    figure = m.node({"name": "Figure", "mesh": 0, "skin": 0})
    hips = m.node({"name": "Hips", "translation": [0, 0, 0]})
    tip = m.node({"name": "Tip", "translation": [0, 0.5, 0]}, hips)
    ibms = translation_matrix(0, 0, 0) + (ibm_tip or translation_matrix(0, -0.5, 0))
    m.json["skins"] = [{"name": "Spine", "joints": [hips, tip], "skeleton": hips,
                        "inverseBindMatrices": m.accessor(ibms, FLOAT, "MAT4")}]
    s, c = math.sin(math.pi / 4), math.cos(math.pi / 4)
    m.animation("Bend", [(tip, "rotation", [0, 1, 2], [0, 0, 0, 1, 0, 0, s, c, 0, 0, 0, 1],
                          "LINEAR", "VEC4")])
    # A cubic spline per key: in-tangent, value, out-tangent.
    m.animation("Sway", [(hips, "translation", [0, 1],
                          [0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0],
                          "CUBICSPLINE", "VEC3")])
    m.animation("Grow", [(figure, "weights", [0, 1, 2], [0, 1, 0], "STEP", "SCALAR")])
    return m, figure, hips, tip


def skinned():
    m, *_ = bar()
    m.write("skinned_bar.gltf")


def sparse():
    # The bar whose top two positions come from a sparse accessor, and whose morph target has
    # no buffer view: zeros but for the sparse top.
    m, *_ = bar()
    prim = m.json["meshes"][0]["primitives"][0]
    flat = POSITIONS[:12] + [0, 0, 0] * 2
    prim["attributes"]["POSITION"] = m.accessor(flat, FLOAT, "VEC3", target=34962)
    m.json["accessors"][-1]["min"] = [-0.1, 0, 0]
    m.json["accessors"][-1]["max"] = [0.1, 1, 0]
    m.json["accessors"][-1]["sparse"] = {
        "count": 2,
        "indices": {"bufferView": m.view(struct.pack("<HH", 4, 5)), "componentType": USHORT},
        "values": {"bufferView": m.view(struct.pack("<6f", -0.1, 1, 0, 0.1, 1, 0))}}
    m.json["accessors"].append({
        "componentType": FLOAT, "type": "VEC3", "count": 6, "min": [0, 0, 0], "max": [0, 0.5, 0],
        "sparse": {"count": 2,
                   "indices": {"bufferView": m.view(struct.pack("<BBxx", 4, 5)),
                               "componentType": UBYTE},
                   "values": {"bufferView": m.view(struct.pack("<6f", 0, 0.5, 0, 0, 0.5, 0))}}})
    prim["targets"][0]["POSITION"] = len(m.json["accessors"]) - 1
    m.write("sparse_bar.gltf")


def quantized():
    # Positions in shorts scaled by the node, normals in normalised bytes, joints in shorts,
    # weights in normalised bytes, texture coordinates in normalised shorts and whole bytes,
    # and a texture sampled through a transform of the second set.
    m, figure, *_ = bar()
    prim = m.json["meshes"][0]["primitives"][0]
    a = prim["attributes"]
    a["POSITION"] = m.accessor([round(v * 10) for v in POSITIONS], SHORT, "VEC3", bounds=True,
                               target=34962)
    a["NORMAL"] = m.accessor([v * 127 for v in NORMALS], BYTE, "VEC3", normalized=True,
                             target=34962)
    a["TEXCOORD_0"] = m.accessor([round(v * 65535) for v in UVS], USHORT, "VEC2",
                                 normalized=True, target=34962)
    a["TEXCOORD_1"] = m.accessor([round(v * 2) for v in UVS], UBYTE, "VEC2", target=34962)
    a["JOINTS_0"] = m.accessor(JOINTS, USHORT, "VEC4", target=34962)
    a["WEIGHTS_0"] = m.accessor([255, 0, 0, 0] * 2 + [128, 127, 0, 0] * 2 + [255, 0, 0, 0] * 2, UBYTE, "VEC4",
                                normalized=True, target=34962)
    m.json["nodes"][figure]["scale"] = [0.1, 0.1, 0.1]
    image = m.view(png_2x2())
    m.json["images"] = [{"bufferView": image, "mimeType": "image/png"}]
    m.json["samplers"] = [{}]
    m.json["textures"] = [{"source": 0, "sampler": 0}]
    m.json["materials"] = [{"pbrMetallicRoughness": {"baseColorTexture": {
        "index": 0, "extensions": {"KHR_texture_transform": {
            "offset": [0.5, 0.25], "rotation": 1.5707963, "scale": [2, 3], "texCoord": 1}}}}}]
    prim["material"] = 0
    m.json["extensionsUsed"] = ["KHR_mesh_quantization", "KHR_texture_transform"]
    m.json["extensionsRequired"] = ["KHR_mesh_quantization"]
    m.write("quantized_bar.gltf")


def faulty():
    def out(name, m):
        m.write("faulty/" + name + ".gltf")

    out("joint_past_the_skin", bar(joints=JOINTS[:-4] + [2, 0, 0, 0])[0])
    out("weights_off_one", bar(weights=WEIGHTS[:-4] + [0.6, 0, 0, 0])[0])
    m, *_ = bar()
    m.json["meshes"][0]["primitives"][0]["targets"][0]["POSITION"] = \
        m.accessor(GROW[:9], FLOAT, "VEC3", bounds=True)
    out("morph_target_of_the_wrong_size", m)
    out("inverse_bind_not_invertible", bar(ibm_tip=[0] * 16)[0])
    m, figure, hips, tip = bar()
    m.json["nodes"][tip]["children"] = [hips]
    out("cycle_through_joints", m)
    m, figure, hips, tip = bar()
    m.json["scenes"][0]["nodes"].remove(hips)
    out("joint_outside_the_scene", m)
    m, *_ = bar()
    m.json["extensionsUsed"] = ["KHR_draco_mesh_compression"]
    m.json["extensionsRequired"] = ["KHR_draco_mesh_compression"]
    out("compressed_mesh", m)
    m, *_ = bar()
    m.json["accessors"][0]["sparse"] = {
        "count": 1, "indices": {"bufferView": m.view(struct.pack("<I", 6)), "componentType": UINT},
        "values": {"bufferView": m.view(struct.pack("<3f", 0, 0, 0))}}
    out("sparse_index_past_the_end", m)
    m, *_ = bar()
    m.json["animations"][2]["channels"][0]["target"]["node"] = 1
    out("weights_of_a_node_without_targets", m)
    # Compressed buffer views over a placeholder buffer that holds no bytes of its own.
    m, *_ = bar()
    m.json["extensionsUsed"] = ["EXT_meshopt_compression"]
    m.json["extensionsRequired"] = ["EXT_meshopt_compression"]
    m.json["buffers_placeholder"] = True
    out("compressed_buffers", m)
    # Four million matrices that the file holds nothing of: zeros but for one sparse value.
    m, *_ = bar()
    m.json["accessors"].append({
        "componentType": FLOAT, "type": "MAT4", "count": 4_000_000,
        "sparse": {"count": 1,
                   "indices": {"bufferView": m.view(struct.pack("<I", 0)), "componentType": UINT},
                   "values": {"bufferView": m.view(struct.pack("<16f", *translation_matrix(0, 0, 0)))}}})
    m.json["skins"][0]["inverseBindMatrices"] = len(m.json["accessors"]) - 1
    out("matrices_of_nothing", m)


skinned()
sparse()
quantized()
faulty()
