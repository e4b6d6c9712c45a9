// The page: translates the input as it changes, with the options chosen, through the
// library compiled to WebAssembly (zwvx_module.js). Input, output and messages go into the
// page as text, never as HTML.
'use strict';

// The sample, and the Hangul it means (kSampleHangul), which the page's test holds it to.
const kSample = `// a sample: ZW in, VX out
hangug mal, kheophi
seoul-eun kheun dosi-ipnida.
Hangeul-eun sejong-i mandeul-eossda.
`;
const kSampleHangul = `// a sample: ZW in, VX out
한국 말, 커피
서울은 큰 도시입니다.
한글은 세종이 만들었다.
`;
// Texts longer than this are kept whole for the translation and the download, but only
// their beginning is shown: laying out a megabyte of text costs the browser far more than
// translating it.
const kShownBytes = 256 << 10;

const element = (id) => document.getElementById(id);
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The input's bytes: those of the text area, or of the file dropped or chosen.
let inputBytes = encoder.encode(kSample);
let inputName = 'input';
let outputBytes = new Uint8Array(0);

// The options as the program takes them on its command line. A browser's text is UTF-8,
// so the input is read as UTF-8 always; Hangul in it is read unless unchecked, which ZW of
// ASCII reads the same with.
function chosenOptions() {
  const options = ['--utf8'];
  const to = element('to').value;
  if (to !== 'vx') options.push(`--to=${to}`);
  if (element('capoff').checked) options.push('-capoff');
  if (element('seox').checked) options.push('-seox');
  if (element('hangul').checked) options.push('--hangul');
  for (const [id, option] of [['delim', '-delim='], ['zwon', '-zwon='], ['zwoff', '-zwoff='],
                              ['width', '--width=']]) {
    const value = element(id).value;
    if (value !== '') options.push(option + value);
  }
  options.push(...element('more').value.split(/\s+/).filter((word) => word !== ''));
  return options;
}

// One translation: the module's memory in and out, freed at once.
function translate(module, bytes, options) {
  const optionBytes = encoder.encode(options.map((option) => option + '\0').join(''));
  const text = module._malloc(bytes.length + 1);
  const list = module._malloc(optionBytes.length + 1);
  try {
    module.HEAPU8.set(bytes, text);
    module.HEAPU8.set(optionBytes, list);
    const status = module._zwvx_page_translate(text, bytes.length, list, optionBytes.length);
    // The memory may have grown: its views are taken afresh.
    const heap = module.HEAPU8;
    const at = (pointer, length) => heap.slice(pointer, pointer + length);
    const output = at(module._zwvx_page_output(), module._zwvx_page_output_length());
    const errors = at(module._zwvx_page_errors(), module._zwvx_page_errors_length());
    return {output, errors: decoder.decode(errors), status};
  } finally {
    module._zwvx_page_release();
    module._free(text);
    module._free(list);
  }
}

function shown(bytes) {
  if (bytes.length <= kShownBytes) return decoder.decode(bytes);
  return decoder.decode(bytes.subarray(0, kShownBytes)) +
         `\n… (${bytes.length} bytes in all: download them to see the rest)`;
}

function start(module) {
  const run = () => {
    const started = performance.now();
    const result = translate(module, inputBytes, chosenOptions());
    const took = performance.now() - started;
    outputBytes = result.output;
    element('output').textContent = shown(result.output);
    element('messages').textContent = result.errors;
    element('status').textContent =
        `exit status ${result.status}, ${result.output.length} bytes, ${took.toFixed(1)} ms`;
    element('status').dataset.status = String(result.status);
  };

  // A keystroke only asks for a translation, which runs once the browser has answered it:
  // however large the text, typing stays as quick as the text area itself. Keystrokes that
  // come before it ran are translated together. Whether one is still to run is on the page
  // (data-pending), for its test.
  let typed = false;
  let asked = false;
  const input = element('input');
  const translateSoon = () => {
    if (asked) return;
    asked = true;
    document.body.dataset.pending = 'yes';
    setTimeout(() => {
      asked = false;
      if (typed) {
        typed = false;
        inputBytes = encoder.encode(input.value);
      }
      run();
      document.body.dataset.pending = 'no';
    }, 0);
  };
  input.value = kSample;
  input.addEventListener('input', () => {
    typed = true;
    inputName = 'input';
    element('file-note').textContent = '';
    translateSoon();
  });
  for (const control of element('options').elements) {
    control.addEventListener('input', translateSoon);
    control.addEventListener('change', translateSoon);
  }
  element('options').addEventListener('submit', (event) => event.preventDefault());

  const takeFile = async (file) => {
    inputBytes = new Uint8Array(await file.arrayBuffer());
    inputName = file.name;
    input.value = shown(inputBytes);
    element('file-note').textContent =
        `${file.name}: ${inputBytes.length} bytes` +
        (inputBytes.length > kShownBytes ? ', translated whole, shown in part' : '');
    translateSoon();
  };
  element('file').addEventListener('change', (event) => {
    if (event.target.files.length > 0) takeFile(event.target.files[0]);
  });
  input.addEventListener('dragover', (event) => {
    event.preventDefault();
    input.classList.add('dropping');
  });
  input.addEventListener('dragleave', () => input.classList.remove('dropping'));
  input.addEventListener('drop', (event) => {
    event.preventDefault();
    input.classList.remove('dropping');
    if (event.dataTransfer.files.length > 0) takeFile(event.dataTransfer.files[0]);
  });

  element('download').addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([outputBytes], {type: 'text/plain'}));
    link.download = `${inputName.replace(/\.[^.]*$/, '')}.${element('to').value}`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });

  run();
  document.body.dataset.ready = 'yes';
}

createZwvxModule().then(start, (error) => {
  element('messages').textContent = `The translator could not start: ${error}`;
});
