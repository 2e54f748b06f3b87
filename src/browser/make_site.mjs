// Makes the site that scripts/web serves: the page as index.html with its manifest linked in, the
// manifest, the icon, and the service worker with its cache named after the files' content. The
// page on its own (sintoverda.html) stays one file that fetches nothing.
//
//   node make_site.mjs PAGE SOURCE_DIRECTORY OUTPUT_DIRECTORY
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [pagePath, sources, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node make_site.mjs PAGE SOURCE_DIRECTORY OUTPUT_DIRECTORY');
  process.exit(2);
}
const marker = '<!--@SITE_LINKS@-->';
const page = readFileSync(pagePath, 'utf8');
if (!page.includes(marker)) throw new Error(`${pagePath} has no ${marker}`);
const files = {
  'index.html': page.replace(marker, '<link rel="manifest" href="manifest.webmanifest">'),
  'manifest.webmanifest': readFileSync(join(sources, 'manifest.webmanifest'), 'utf8'),
  'icon.svg': readFileSync(join(sources, 'icon.svg'), 'utf8'),
};
JSON.parse(files['manifest.webmanifest']);  // a broken manifest stops the build
const hash = createHash('sha256');
for (const text of Object.values(files)) hash.update(text);
files['service-worker.js'] = readFileSync(join(sources, 'service_worker.js'), 'utf8')
  .replace('@CACHE_NAME@', `sintoverda-${hash.digest('hex').slice(0, 16)}`);
mkdirSync(output, { recursive: true });
for (const [name, text] of Object.entries(files)) writeFileSync(join(output, name), text);
