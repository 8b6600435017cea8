#!/usr/bin/env python3
"""A small analytics collector for trying the game's reports and for tests.

Listens on 127.0.0.1 only and accepts the two protocols the game speaks
(docs/analytics.md):
  POST /primary, /second, /social   measurement-protocol JSON batches
  POST /matomo.php                  Matomo bulk tracking requests
Each batch is validated whole: a malformed one is answered 400 with the
reason and nothing of it is kept. Events are de-duplicated by event id, also
across restarts when --store names the same file, so a batch sent again after
a lost answer is acknowledged but kept once.
  GET /events   every kept event, oldest first, as a JSON list
  GET /stats    {"kept", "duplicates", "rejected", "requests"}
Fault modes for tests: --status N answers every POST with N (keeping
nothing), --garbage answers with bytes that are not HTTP, --delay S waits S
seconds before answering (after keeping the batch).
Standard library only.
"""

import argparse
import json
import os
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

UUID = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
EVENT_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_]{0,39}$")
HEX16 = re.compile(r"^[0-9a-f]{16}$")
MP_SERVICES = {"/primary": "primary", "/second": "second", "/social": "social"}
MAX_BATCH = 1000


class Invalid(Exception):
    pass


def check(condition, why):
    if not condition:
        raise Invalid(why)


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def parse_mp(service, body):
    """Measurement-protocol batch -> kept records."""
    try:
        doc = json.loads(body)
    except ValueError as e:
        raise Invalid("not JSON: %s" % e)
    check(isinstance(doc, dict), "the body is not an object")
    unknown = set(doc) - {"client_id", "service", "events"}
    check(not unknown, "unknown keys %s" % sorted(unknown))
    client = doc.get("client_id")
    check(isinstance(client, str) and UUID.match(client), "client_id is not a UUID")
    check(doc.get("service", service) == service, "service does not match the path")
    events = doc.get("events")
    check(isinstance(events, list) and 0 < len(events) <= MAX_BATCH,
          "events must be a list of 1 to %d" % MAX_BATCH)
    out = []
    for i, e in enumerate(events):
        where = "events[%d]" % i
        check(isinstance(e, dict), where + " is not an object")
        check(set(e) == {"name", "params", "event_id", "timestamp_micros"},
              where + " must have exactly name, params, event_id, timestamp_micros")
        check(isinstance(e["name"], str) and EVENT_NAME.match(e["name"]),
              where + ".name is not an event name")
        check(isinstance(e["event_id"], str) and UUID.match(e["event_id"]),
              where + ".event_id is not a UUID")
        check(is_int(e["timestamp_micros"]) and e["timestamp_micros"] > 0,
              where + ".timestamp_micros is not a positive integer")
        params = e["params"]
        check(isinstance(params, dict), where + ".params is not an object")
        for k, v in params.items():
            check(EVENT_NAME.match(k), "%s.params: %r is not a parameter name" % (where, k))
            if service == "second":
                check(is_int(v), "%s.params.%s: the second service takes integers" % (where, k))
            else:
                check(is_int(v) or isinstance(v, (bool, str)),
                      "%s.params.%s: not an integer, boolean or text" % (where, k))
        out.append({"service": service, "client_id": client, "event_id": e["event_id"],
                    "name": e["name"], "params": params,
                    "timestamp_micros": e["timestamp_micros"]})
    return out


def parse_matomo(body):
    """Matomo bulk tracking request -> kept records."""
    try:
        doc = json.loads(body)
    except ValueError as e:
        raise Invalid("not JSON: %s" % e)
    check(isinstance(doc, dict) and isinstance(doc.get("requests"), list),
          "expected {\"requests\": [...]}")
    requests = doc["requests"]
    check(0 < len(requests) <= MAX_BATCH, "requests must hold 1 to %d" % MAX_BATCH)
    out = []
    for i, r in enumerate(requests):
        where = "requests[%d]" % i
        check(isinstance(r, str) and r.startswith("?"), where + " is not a query string")
        q = urllib.parse.parse_qs(r[1:], keep_blank_values=True, strict_parsing=True)
        one = {}
        for k, v in q.items():
            check(len(v) == 1, "%s: %s given twice" % (where, k))
            one[k] = v[0]
        for k in ("idsite", "rec", "_id", "e_c", "e_a", "e_n", "e_v", "event_id"):
            check(k in one, "%s: %s is missing" % (where, k))
        check(one["idsite"].isdigit() and int(one["idsite"]) > 0, where + ": idsite")
        check(one["rec"] == "1", where + ": rec must be 1")
        check(HEX16.match(one["_id"]), where + ": _id is not 16 hex digits")
        check(one["e_c"] != "" and one["e_a"] != "", where + ": e_c and e_a must not be empty")
        check(re.match(r"^-?\d+(\.\d+)?$", one["e_v"]), where + ": e_v is not a number")
        check(UUID.match(one["event_id"]), where + ": event_id is not a UUID")
        out.append({"service": "hits", "event_id": one["event_id"], "category": one["e_c"],
                    "action": one["e_a"], "label": one["e_n"], "value": float(one["e_v"]),
                    "new_visit": one.get("new_visit") == "1", "site": int(one["idsite"]),
                    "visitor": one["_id"]})
    return out


class Collector:
    def __init__(self, store, quiet):
        self.lock = threading.Lock()
        self.events = []
        self.seen = set()
        self.stats = {"kept": 0, "duplicates": 0, "rejected": 0, "requests": 0}
        self.store = store
        self.quiet = quiet
        if store and os.path.exists(store):
            with open(store, encoding="utf-8") as f:
                for line in f:
                    line = line.strip()
                    if line:
                        record = json.loads(line)
                        self.events.append(record)
                        self.seen.add(record["event_id"])

    def keep(self, records):
        with self.lock:
            fresh = []
            for r in records:
                if r["event_id"] in self.seen:
                    self.stats["duplicates"] += 1
                    continue
                self.seen.add(r["event_id"])
                fresh.append(r)
            if self.store and fresh:
                with open(self.store, "a", encoding="utf-8") as f:
                    for r in fresh:
                        f.write(json.dumps(r, sort_keys=True) + "\n")
                    f.flush()
                    os.fsync(f.fileno())
            self.events.extend(fresh)
            self.stats["kept"] += len(fresh)
        if not self.quiet:
            for r in fresh:
                print(json.dumps(r, sort_keys=True), flush=True)


def make_handler(collector, args):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *a):  # keep stdout for events
            pass

        def answer(self, status, doc):
            data = json.dumps(doc).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            if self.path == "/events":
                with collector.lock:
                    self.answer(200, list(collector.events))
            elif self.path == "/stats":
                with collector.lock:
                    self.answer(200, dict(collector.stats))
            else:
                self.answer(404, {"error": "no such page"})

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length)
            with collector.lock:
                collector.stats["requests"] += 1
            if args.garbage:
                self.wfile.write(b"\x00\x17 this is no answer \xff\r\n\r\n")
                self.close_connection = True
                return
            if args.status:
                self.answer(args.status, {"error": "told to answer %d" % args.status})
                return
            path = urllib.parse.urlsplit(self.path).path
            try:
                if path in MP_SERVICES:
                    records = parse_mp(MP_SERVICES[path], body)
                elif path == "/matomo.php":
                    records = parse_matomo(body)
                else:
                    self.answer(404, {"error": "no such endpoint"})
                    return
            except Invalid as e:
                with collector.lock:
                    collector.stats["rejected"] += 1
                print("rejected %s: %s" % (path, e), file=sys.stderr, flush=True)
                self.answer(400, {"error": str(e)})
                return
            collector.keep(records)
            if args.delay > 0:
                time.sleep(args.delay)
            self.answer(200, {"kept": len(records)})

    return Handler


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--port", type=int, default=8765, help="0 picks a free port")
    p.add_argument("--port-file", help="write the port here once listening")
    p.add_argument("--store", help="append kept events here as JSON lines")
    p.add_argument("--status", type=int, default=0, help="answer every POST with this status")
    p.add_argument("--garbage", action="store_true", help="answer with bytes that are not HTTP")
    p.add_argument("--delay", type=float, default=0.0, help="seconds to wait before answering")
    p.add_argument("--quiet", action="store_true", help="do not print kept events")
    args = p.parse_args()
    collector = Collector(args.store, args.quiet)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(collector, args))
    server.daemon_threads = True
    port = server.server_address[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n" % port)
        os.replace(tmp, args.port_file)
    print("collecting on http://127.0.0.1:%d/" % port, file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
