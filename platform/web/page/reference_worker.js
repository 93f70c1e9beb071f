// The reference run's worker: a second instance of the program that plays
// the frame clock from the first frame to the last without a screen and
// mixes the show's sound track offline (tools/viewer/web/reference_worker.cpp),
// on copies of the page's data files. It posts its store to the page
// (reference.js), then says how it ended.
"use strict";

// Names of its own: the program's script (brondavo.js) defines run() and
// much else in the same global scope.
let referenceJob = null;
let referenceReady = false;

function runReference() {
  if (!referenceReady || !referenceJob) return;
  FS.writeFile("/brondavo.dat", new Uint8Array(referenceJob.pack));
  FS.writeFile("/brondavo.xm", new Uint8Array(referenceJob.module));
  const status = Module._reference_worker_run(referenceJob.framesPerSecond);
  postMessage({ done: status });
  referenceJob = null;
}

var Module = {
  noInitialRun: true,
  print: () => {},
  printErr: text => console.warn("reference run: " + text),
  onRuntimeInitialized() {
    referenceReady = true;
    runReference();
  },
  brondavoPostStore(store, from, to) {
    const bytes = Module.HEAPU8.slice(store + from, store + to);
    postMessage({ from, bytes: bytes.buffer }, [bytes.buffer]);
  },
};

onmessage = event => {
  referenceJob = event.data;
  runReference();
};

importScripts("brondavo.js");
