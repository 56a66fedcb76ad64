// The page's maker (make web): the build's own generators, run in a worker of
// the page (web/maker.js) beside the program's start, so that the page fetches
// a few KB of lettering instead of megabytes of pictures and notes. It makes
// the same files as the build's data folder, byte for byte, and hands each to
// the worker (Module.onFile).
#include <emscripten.h>

#include <cstdio>

#include "notes.h"
#include "pictures.h"
#include "wav.h"

namespace {
std::vector<uint8_t> Lettering;

void Hand(const char* name, const std::vector<uint8_t>& bytes) {
  EM_ASM({ Module.onFile(UTF8ToString($0), HEAPU8.slice($1, $1 + $2)); }, name, bytes.data(), bytes.size());
}
}  // namespace

// Room for the splash's lettering as packed at the build (splash-words.bin).
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* LetteringBytes(int size) {
  Lettering.assign(size > 0 ? size : 0, 0);
  return Lettering.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void MakeFiles() {
  Picture background, splash;
  MakePond(UnpackSparse(Lettering), &background, &splash, nullptr);
  Hand("splash.png", StoredPng(splash));
  Hand("background.png", StoredPng(background));
  Hand("peg.png", StoredPng(MakePeg()));
  for (int note = 0; note < 16; ++note) {
    char name[32];
    std::snprintf(name, sizeof name, "note%02d.wav", note);
    Hand(name, WavBytes(MakeNote(0, note), 1));
  }
}
