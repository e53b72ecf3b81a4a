#!/usr/bin/env python3
"""Writes the component stream fixtures of component_stream_test.cpp, independently of the
C++ writer: python3 make_component_streams.py (in this folder).

component_tree.bin      the test tree exactly as the writer is expected to store it
component_variants.bin  the same tree in other legal encodings: a flags prefix with a child
                        position, wider integers, a legacy-code-page caption as a long string,
                        a UTF-8 caption, an integer where a float is expected
"""
import math
import struct


def short_str(text, encoding='ascii'):
    data = text.encode(encoding)
    assert len(data) <= 255
    return bytes([len(data)]) + data


def integer(value, width=None):
    if width is None:
        width = 1 if -128 <= value <= 127 else 2 if -32768 <= value <= 32767 else 4
    tag, fmt = {1: (2, '<b'), 2: (3, '<h'), 4: (4, '<i'), 8: (19, '<q')}[width]
    return bytes([tag]) + struct.pack(fmt, value)


def extended(value):
    """Tag 5 and the 10-byte x87 form of a finite double."""
    if value == 0:
        return bytes([5]) + bytes(10)
    fraction, exponent = math.frexp(abs(value))  # value = fraction * 2**exponent
    mantissa = int(fraction * (1 << 64))
    sign_exp = (exponent - 1 + 16383) | (0x8000 if value < 0 else 0)
    return bytes([5]) + struct.pack('<QH', mantissa, sign_exp)


def string(text):
    data = text.encode('gbk')
    return bytes([6, len(data)]) + data


def long_string(text):
    data = text.encode('gbk')
    return bytes([12]) + struct.pack('<i', len(data)) + data


def utf8_string(text):
    data = text.encode('utf-8')
    return bytes([20]) + struct.pack('<i', len(data)) + data


def ident(name):
    return bytes([7]) + short_str(name)


def int_list(values, width=None):
    return bytes([1]) + b''.join(integer(v, width) for v in values) + b'\0'


def binary(data):
    return bytes([10]) + struct.pack('<i', len(data)) + data


def component(cls, name, props, children=(), prefix=b''):
    out = prefix + short_str(cls) + short_str(name)
    for prop_name, value in props:
        out += short_str(prop_name) + value
    out += b'\0'
    for child in children:
        out += child
    return out + b'\0'


def tree(variant):
    wide = 4 if variant else None  # every integer as int32 in the variant
    item1 = component('TCsItem', 'Item1', [
        ('Caption', utf8_string('first') if variant else string('first')),
        ('Target', ident('Owner')),
        ('Value', extended(2.5)),
    ])
    item2 = component('TCsItem', 'Item2', [
        ('Target', ident('Item1')),
        ('Value', integer(7, wide) if variant else extended(7)),
    ])
    panel2 = component('TCsPanel', 'Panel2', [
        ('Caption', long_string('中文') if variant else string('中文')),
    ], [item2], prefix=bytes([0xF2]) + integer(1) if variant else b'')
    item3 = component('TCsItem', 'Item3', [
        ('Target', ident('Item2')),
        ('Value', extended(-0.125)),
    ])
    frame1 = component('TCsFrame', 'Frame1', [], [item3])
    return b'TPF0' + component('TCsPanel', 'Form1', [
        ('Caption', string('Ward 3')),
        ('Target', ident('Frame1.Item3')),
        ('Width', integer(300, wide)),
        ('MaximumVisibleItemCount', integer(12, wide)),
        ('Samples', int_list([1, 2, 70000], wide)),
        ('Blob', binary(bytes([0xDE, 0xAD, 0xBE, 0xEF]))),
    ], [item1, panel2, frame1])


if __name__ == '__main__':
    with open('component_tree.bin', 'wb') as f:
        f.write(tree(False))
    with open('component_variants.bin', 'wb') as f:
        f.write(tree(True))
