/*
 * Checks the heap's accounting by comparing largestFreeBlock() with the sizes allocated and freed.
 * The heap size outlives a single call, so each test sets its own first and the fixture puts the
 * default back. An allocation that does not fit ends the program, so it runs inside exitCodeOf and
 * its message is caught by a console sink.
 */
#include "platform/machine/heap.h"

#include <gtest/gtest.h>

#include "platform/machine/console.h"
#include "tests/support/fresh_machine.h"

namespace {

using gasbox::test::exitCodeOf;

class HeapTest : public gasbox::test::FreshMachine {
  protected:
    void TearDown() override {
        platform::setHeapSize(platform::DEFAULT_HEAP_SIZE);
        FreshMachine::TearDown();
    }
};

TEST_F(HeapTest, BookkeepingFollowsAllocationsAndFrees) {
    platform::setHeapSize(1000);
    EXPECT_EQ(platform::largestFreeBlock(), 1000u);
    // The count drops by exactly the size asked for, 1000 - 600 = 400, with nothing charged for
    // headers or rounding.
    void* a = platform::heapAlloc(600);
    EXPECT_EQ(platform::largestFreeBlock(), 400u);
    void* b = platform::heapAlloc(400);  // exactly what is left
    EXPECT_EQ(platform::largestFreeBlock(), 0u);
    EXPECT_EQ(static_cast<uint8_t*>(b)[399], 0);  // zeroed
    platform::heapFree(a, 600);
    EXPECT_EQ(platform::largestFreeBlock(), 600u);
    platform::heapFree(nullptr, 50);
    EXPECT_EQ(platform::largestFreeBlock(), 600u);
    platform::heapFree(a, 600);  // a second free of the same block is not a second release
    EXPECT_EQ(platform::largestFreeBlock(), 600u);
    platform::heapFree(b, 400);
    EXPECT_EQ(platform::largestFreeBlock(), 1000u);
}

TEST_F(HeapTest, AllocationBeyondTheFreeHeapIsRunTimeError203) {
    std::string console;
    platform::setConsoleSink([&](std::string_view t) { console += t; });
    struct Case {
        uint32_t heap;
        std::size_t first, second;
    };
    // Each case asks for one byte more than is left: 1001 of 1000, 2 of 1, and 1 of 0. A first
    // size of zero must succeed even on the empty heap.
    for (Case c : {Case{1000, 0, 1001}, Case{1000, 999, 2}, Case{0, 0, 1}}) {
        platform::setHeapSize(c.heap);
        void* p = platform::heapAlloc(c.first);
        EXPECT_EQ(exitCodeOf([&] { platform::heapAlloc(c.second); }), 203);
        platform::heapFree(p, c.first);
    }
    platform::setConsoleSink(nullptr);
    EXPECT_NE(console.find("Runtime error 203 at heap allocation of 1001 bytes"),
              std::string::npos);
}

TEST_F(HeapTest, SettingTheSizeResetsTheBookkeeping) {
    platform::setHeapSize(100);
    void* old = platform::heapAlloc(80);
    // The 80 bytes still allocated are forgotten: the count becomes 5000, not 4920.
    platform::setHeapSize(5000);
    EXPECT_EQ(platform::largestFreeBlock(), 5000u);
    platform::heapFree(old, 80);  // a block from before cannot free more than the heap
    EXPECT_EQ(platform::largestFreeBlock(), 5000u);
    EXPECT_EQ(platform::DEFAULT_HEAP_SIZE, 400u * 1024u);
}

}  // namespace
