// The browser build's golden screens: its own (tests/web/golden/NAME.txt) where its picture
// differs from the desktop's, which is only in the credit line that names the platform, and the
// desktop's (tests/e2e/golden) for every other screen. The browser tests look them up alike
// (tests/web/support.mjs).
#pragma once

#include <filesystem>
#include <string>

#include "e2e/golden.h"

inline std::string WebGoldenFolder() {
  return VORDELIMUS_WEB_GOLDEN_DIR;
}

// The folder that holds the browser's golden screen Name.
inline std::string BrowserGoldenFolder(const std::string& Name) {
  return std::filesystem::exists(WebGoldenFolder() + "/" + Name + ".txt") ? WebGoldenFolder()
                                                                          : GoldenFolder();
}
