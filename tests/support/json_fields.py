#!/usr/bin/env python3
"""Parses a JSON file strictly and prints its leaves, one a line.

Strict: UTF-8 only, no NaN or Infinity, no duplicate keys, nothing after the
document. Each line is the path of a leaf (keys and indexes joined by '.'),
a tab and the leaf as compact JSON with non-ASCII characters escaped, so that
a test can compare texts byte for byte. An empty object or array is a leaf.
Exit status 1 with a message on standard error when the file is not valid.
"""
import json
import sys


def no_duplicates(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("duplicate key in an object: %r" % keys)
    return dict(pairs)


def no_constant(name):
    raise ValueError("not JSON: %s" % name)


def leaves(value, path):
    if isinstance(value, dict) and value:
        for key, item in value.items():
            yield from leaves(item, path + [key])
    elif isinstance(value, list) and value:
        for index, item in enumerate(value):
            yield from leaves(item, path + [str(index)])
    else:
        yield ".".join(path), json.dumps(value, ensure_ascii=True)


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("utf-8", errors="strict")
        document = json.loads(text, object_pairs_hook=no_duplicates, parse_constant=no_constant)
    except ValueError as error:
        print("invalid JSON: %s" % error, file=sys.stderr)
        return 1
    for path, leaf in leaves(document, []):
        print("%s\t%s" % (path, leaf))
    return 0


if __name__ == "__main__":
    sys.exit(main())
