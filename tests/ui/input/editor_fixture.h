#pragma once
// A fresh emulated VGA machine with the screen, a key source and a line editor, a font whose
// every glyph is a solid 8 x 14 block (ink is easy to find), and a scratch directory as the
// current directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/video.h"
#include "tests/support/fresh_machine.h"
#include "ui/input/key_source.h"
#include "ui/input/line_editor.h"
#include "ui/text/font.h"
#include "ui/windows/screen.h"
#include "ui/windows/window.h"

namespace gasbox::test {

class EditorTest : public FreshMachine {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/gasbox-input-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(scratch);

        FreshMachine::SetUp();
        screen.emplace();
        font.glyphs.fill(0xFF);
        lineEditor.emplace(*screen, keySource, font);
    }
    void TearDown() override {
        keySource.recordFile.reset();
        FreshMachine::TearDown();
        std::filesystem::current_path(previousDir);
        std::filesystem::remove_all(scratch);
    }

    static void keys(std::initializer_list<KeyCode> codes) {
        for (KeyCode k : codes) platform::pushKey(k);
    }
    static void type(std::string_view chars) {
        for (char c : chars) platform::pushKey(static_cast<uint8_t>(c));
    }

    std::filesystem::path scratch;
    std::filesystem::path previousDir;
    std::optional<Screen> screen;
    KeySource keySource;
    Font font;
    std::optional<LineEditor> lineEditor;
};

}  // namespace gasbox::test
