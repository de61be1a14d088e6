// web/serve.cjs: which request paths name a file it serves.
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const test = require("node:test");
const {fileFor} = require("../../web/serve.cjs");

test("only regular files inside the folder are served", () => {
  const top = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "pb-serve-")));
  try {
    const root = path.join(top, "web");
    fs.mkdirSync(path.join(root, "sub"), {recursive: true});
    fs.writeFileSync(path.join(root, "index.html"), "page");
    fs.writeFileSync(path.join(root, "sub", "a b.js"), "js");
    fs.writeFileSync(path.join(top, "secret.txt"), "outside");
    fs.symlinkSync(path.join(top, "secret.txt"), path.join(root, "out-link.txt"));
    fs.symlinkSync(top, path.join(root, "out-dir"));
    fs.symlinkSync(path.join(root, "index.html"), path.join(root, "in-link.html"));
    const cases = [
      ["/", "index.html"],
      ["/index.html", "index.html"],
      ["/index.html?v=2", "index.html"],
      ["/sub/a%20b.js", "sub/a b.js"],
      ["/in-link.html", "index.html"],
      ["/sub/", null],             // a folder without index.html
      ["/sub", null],              // a folder
      ["/missing.js", null],
      ["/../secret.txt", null],
      ["/%2e%2e/secret.txt", null],
      ["/sub/%2e%2e/%2e%2e/secret.txt", null],
      ["/..%2fsecret.txt", null],
      ["/out-link.txt", null],     // a link to a file outside
      ["/out-dir/secret.txt", null],
      ["/index.html%00.js", null],
      ["/%E0%A4%A", null],         // not decodable
    ];
    for (const [url, want] of cases)
      assert.strictEqual(fileFor(root, url), want && path.join(root, want), url);
  } finally {
    fs.rmSync(top, {recursive: true, force: true});
  }
});
