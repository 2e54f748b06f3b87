// Draws the README's pictures: runs the program headless with scripted keys, takes the screen it
// shows when the keys have run out and writes it as SVG.
// Usage: screen_svg OUTPUT_DIRECTORY   (writes every picture of the table below into it)
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "console/start_program.h"
#include "flow/program_flow.h"
#include "support/fake_host.h"
#include "tools/svg_screen.h"

namespace {

struct Picture {
  std::string_view file;
  std::string_view title;
  std::string_view keys;  // typed ahead; the picture is the screen that waits for the next key
};

constexpr Picture kPictures[] = {
    {"title.svg", "SINTOVERDA: the title screen", ""},
    {"calculation.svg", "SINTOVERDA: 100 pF with 10 \xC2\xB5H resonate at 5032.9 kHz", " 1P100\rU10\r"},
};

// The screen shown once the keys are used up, or an error text.
bool draw(const Picture& picture, console::Screen& shown, std::string& error) {
  testing_support::FakeHost host;
  host.keys.type(std::string(picture.keys));
  const int status = console::start_program(host.console, flow::start);
  if (status != 128 + testing_support::kScriptEnded) {
    error = "the program ended with status " + std::to_string(status) + " before its keys ran out";
    return false;
  }
  if (host.display.frames == 0) {
    error = "the program showed no screen";
    return false;
  }
  shown = host.display.last;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argc > 0 ? argv[0] : "screen_svg");
    return 2;
  }
  const std::string directory = argv[1];
  for (const Picture& picture : kPictures) {
    console::Screen shown;
    std::string error;
    const std::string path = directory + "/" + std::string(picture.file);
    if (!draw(picture, shown, error)) {
      std::fprintf(stderr, "screen_svg: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << tools::screen_svg(shown, picture.title);
    out.close();
    if (!out) {
      std::fprintf(stderr, "screen_svg: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
