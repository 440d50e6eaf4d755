"""What the asset generators share: where their files go, and how a JSON file is written.

A generator writes into the committed folder of its output unless its command line names
another folder; tools/check-generated.py runs every generator into a scratch folder that way
and compares what comes out with what is committed."""
import argparse
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def output_folder(description, default):
    """The folder named on the command line, else `default` (relative to the repository's
    root); made if missing."""
    parser = argparse.ArgumentParser(description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default=os.path.join(ROOT, default),
                        help=f"the folder to write into (default: {default})")
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    return out


def shown(path):
    """`path` as the generators print it: relative to the root when inside it."""
    path = os.path.abspath(path)
    return os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path


def write_json(path, data):
    """Writes `data` as the committed JSON files are written (one-space indent, a final
    newline), making the folders on the way."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", shown(path))
