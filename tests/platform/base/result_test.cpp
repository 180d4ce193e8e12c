/*
 * Checks a Result in both of its states, holding a value or carrying the reason for a refusal,
 * with a move-only pointer, a string and void as the value type.
 */
#include "platform/base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Shape {
    virtual ~Shape() = default;
    virtual int corners() const = 0;
};
struct Square : Shape {
    int corners() const override { return 4; }
};

platform::Result<std::unique_ptr<Shape>> make(bool ok) {
    if (!ok) return platform::refuse("no shape");
    return std::make_unique<Square>();  // a pointer to the derived class becomes the value
}

TEST(Result, AValueOrTheReasonItWasRefused) {
    platform::Result<std::unique_ptr<Shape>> made = make(true);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ((*made)->corners(), 4);
    EXPECT_EQ(made.value()->corners(), 4);
    // The unique_ptr inside cannot be copied, so made has to be an rvalue here, and it is not read
    // again afterwards.
    const std::unique_ptr<Shape> taken = *std::move(made);  // the value moves out
    EXPECT_EQ(taken->corners(), 4);

    const platform::Result<std::unique_ptr<Shape>> refused = make(false);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message(), "no shape");

    const platform::Result<std::string> text = "from a literal";
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 14u);
}

TEST(Result, NothingButMaybeARefusal) {
    const platform::Result<void> done;
    EXPECT_TRUE(done.ok());
    // A success is copied and the copy then turned into a refusal by assignment, so one variable
    // can pass between states.
    platform::Result<void> again = done;
    again = platform::refuse("full disk");
    EXPECT_FALSE(again);
    EXPECT_EQ(again.message(), "full disk");
}

}  // namespace
