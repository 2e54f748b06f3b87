// Serves the calculator's site (build-web/site: the page, its manifest, icon and service worker)
// on this machine only, for scripts/web. Only the files that are in the directory when it starts
// are served, each with its content type; anything else is 404.
//
//   node scripts/lib/web_server.mjs DIRECTORY PORT      (PORT 0: any free port)
//
// It prints the address once the port is held, never before: a port that another program holds
// ends it with a message on standard error and status 1, and nothing printed on standard output.
// SIGINT, SIGTERM and SIGHUP end it (status 128 + the signal), also where it was started with
// SIGINT ignored, as a script's background job is.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { constants } from 'node:os';
import { extname, join } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
};

const [directory, portText] = process.argv.slice(2);
const port = Number(portText);
if (!directory || !/^\d+$/.test(portText || '') || port > 65535) {
  console.error('usage: node scripts/lib/web_server.mjs DIRECTORY PORT');
  process.exit(2);
}

const files = new Map();
for (const name of readdirSync(directory)) {
  const path = join(directory, name);
  if (TYPES[extname(name)] && statSync(path).isFile()) {
    files.set(`/${name}`, { body: readFileSync(path), type: TYPES[extname(name)] });
  }
}
if (!files.has('/index.html')) {
  console.error(`scripts/web: ${directory} has no index.html`);
  process.exit(1);
}
files.set('/', files.get('/index.html'));

const server = createServer((request, response) => {
  const file = files.get(new URL(request.url, 'http://localhost').pathname);
  const headers = { 'X-Content-Type-Options': 'nosniff', 'Cache-Control': 'no-cache' };
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { ...headers, Allow: 'GET, HEAD' }).end();
  } else if (!file) {
    response.writeHead(404, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
  } else {
    response.writeHead(200, { ...headers, 'Content-Type': file.type, 'Content-Length': file.body.length });
    response.end(request.method === 'HEAD' ? undefined : file.body);
  }
});

server.on('error', (error) => {
  if (error.code === 'EADDRINUSE') {
    console.error(`scripts/web: port ${port} of 127.0.0.1 is held by another program; ` +
                  'end it, or give another port: scripts/web PORT');
  } else {
    console.error(`scripts/web: cannot serve on port ${port} of 127.0.0.1: ${error.message}`);
  }
  process.exit(1);
});

// A handler of its own for each ending signal: an ignored SIGINT inherited from the shell would
// otherwise keep the server running after the script was interrupted.
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => process.exit(128 + constants.signals[signal]));
}

server.listen(port, '127.0.0.1', () => {
  console.log(`== the calculator: http://127.0.0.1:${server.address().port}/`);
});
