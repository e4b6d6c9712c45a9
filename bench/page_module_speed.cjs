// The page's module (build/web/zwvx_module.js) on a file, as the page runs it: the median
// of five translations' seconds, and the bytes out, against which the native program's time
// on the same file is compared.
//
//     NODE_PATH=/usr/share/nodejs node bench/page_module_speed.cjs build/web/zwvx_module.js FILE [OPTION...]
'use strict';
const fs = require('fs');
const path = require('path');

const [modulePath, file, ...options] = process.argv.slice(2);
require(path.resolve(modulePath))().then((module) => {
  const bytes = fs.readFileSync(file);
  const list = Buffer.from(options.map((option) => option + '\0').join(''));
  const times = [];
  let outputLength = 0;
  let status = 0;
  for (let run = 0; run < 5; ++run) {
    const text = module._malloc(bytes.length + 1);
    const listAt = module._malloc(list.length + 1);
    module.HEAPU8.set(bytes, text);
    module.HEAPU8.set(list, listAt);
    const started = process.hrtime.bigint();
    status = module._zwvx_page_translate(text, bytes.length, listAt, list.length);
    times.push(Number(process.hrtime.bigint() - started) / 1e9);
    outputLength = module._zwvx_page_output_length();
    module._zwvx_page_release();
    module._free(text);
    module._free(listAt);
  }
  times.sort((a, b) => a - b);
  console.log(`${times[2].toFixed(3)} s (median of 5), status ${status}, ${outputLength} bytes out`);
});
