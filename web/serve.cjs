// Serves the web build (a folder of files) over HTTP with the types a browser needs for
// it (application/wasm for the module, so it compiles while it downloads).
//
//   node web/serve.cjs [folder] [port] [host]     defaults: build/web 8080 127.0.0.1
//
// Only regular files inside the folder are served (links that lead out of it are not);
// every other path is a 404. No file
// is cached by the browser (a rebuild shows at the next reload).
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".cjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
  ".ico": "image/x-icon",
};

// The file a request path names inside `root`, or null (outside it, not a file).
function fileFor(root, urlPath) {
  let name;
  try {
    name = decodeURIComponent(urlPath.split("?")[0]);
  } catch (e) {
    return null;
  }
  if (name.includes("\0")) return null;
  if (name.endsWith("/")) name += "index.html";
  const inside = (f) => f.startsWith(root + path.sep);
  const file = path.resolve(root, "." + path.posix.normalize("/" + name));
  if (!inside(file)) return null;
  try {
    // Where it really is: a link inside the folder to a file outside it is not served.
    const real = fs.realpathSync(file);
    return inside(real) && fs.statSync(real).isFile() ? real : null;
  } catch (e) {
    return null;
  }
}

// Starts the server; resolves with it once it listens (port 0: any free port).
function serve(folder, port, host) {
  const root = fs.realpathSync(path.resolve(folder));
  const server = http.createServer((req, res) => {
    const file = req.method === "GET" || req.method === "HEAD" ? fileFor(root, req.url || "/") : null;
    if (!file) {
      res.writeHead(404, {"Content-Type": "text/plain"});
      res.end("not found\n");
      return;
    }
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Content-Length": fs.statSync(file).size,
      "Cache-Control": "no-store",
    });
    if (req.method === "HEAD") return res.end();
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = {serve, fileFor};

if (require.main === module) {
  const folder = process.argv[2] || "build/web";
  const port = Number(process.argv[3] || 8080);
  const host = process.argv[4] || "127.0.0.1";
  serve(folder, port, host).then((server) => {
    const p = server.address().port;
    console.log(`serving ${folder} on http://${host === "0.0.0.0" ? "127.0.0.1" : host}:${p}/`);
    if (host === "0.0.0.0") {
      for (const list of Object.values(os.networkInterfaces()))
        for (const a of list || [])
          if (a.family === "IPv4" && !a.internal) console.log(`  on a phone in the same network: http://${a.address}:${p}/`);
    }
    console.log("(Ctrl-C stops it)");
  }, (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
