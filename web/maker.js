// The page's worker that makes the pictures and the first sound set's notes:
// fetches the maker (tools/web_maker.cpp) and the splash's lettering at once,
// makes every file and posts them all to the page, which gives them to the
// program; or, when it could not make them, none (the program then says which
// note is missing).
'use strict';
const wasm = fetch('pegpond-maker.wasm'), lettering = fetch('splash-words.bin').then((r) => r.arrayBuffer());
const files = {}, fail = () => postMessage({});
var Module = {
  instantiateWasm(imports, receive) {
    // Compiled as it comes where the server gives its type; else once it has come.
    wasm.then((response) => WebAssembly.instantiateStreaming(response.clone(), imports)
      .catch(() => response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports))))
      .then((made) => receive(made.instance), fail);
    return {};
  },
  onFile(name, bytes) { files[name] = bytes; },
  onRuntimeInitialized() {
    lettering.then((bytes) => {
      Module.HEAPU8.set(new Uint8Array(bytes), Module._LetteringBytes(bytes.byteLength));
      Module._MakeFiles();
      postMessage(files, Object.values(files).map((file) => file.buffer));
    }).catch(fail);
  },
  onAbort: fail,
};
importScripts('pegpond-maker.js');
