/*
 * Checks what registering rows does to a table before anything is drawn. Each add appends a row
 * that points at the caller's variable but owns a copy of the label, and it updates the running
 * size totals. Those totals depend on the order of the calls, so the order of registration matters
 * for more than the display.
 */
#include "ui/table/param_table.h"

#include <gtest/gtest.h>

#include <variant>

#include "table_fixture.h"

namespace gasbox {
namespace {

using test::TableTest;

TEST_F(TableTest, ANewTableIsEmpty) {
    Window* w = makeWindow(467, 639, 0, 467);
    std::optional<ParamTable> t;
    t.emplace(*w, 14, 0x0E01, 0x0203, 0x0B05);
    EXPECT_EQ(t->window, w);
    EXPECT_EQ(t->labelColour, 14);
    EXPECT_EQ(t->editableColours, 0x0E01);
    EXPECT_EQ(t->plainColours, 0x0203);
    EXPECT_EQ(t->editColours, 0x0B05);
    EXPECT_TRUE(t->rows.empty());
    EXPECT_EQ(t->requiredWidth, 0);
    EXPECT_EQ(t->requiredHeight, 0);
    EXPECT_FALSE(t->shown());
}

TEST_F(TableTest, ARowKeepsItsVariableAndItsDescription) {
    table.emplace(*makeWindow(467, 639, 0, 467), 14, 0, 0, 0);
    table->add(&particleCount, platform::PString("n="), 6, 0, true, 3);
    ASSERT_EQ(table->rows.size(), 1u);
    const TableRow& e = table->rows[0];
    // An ASSERT, because std::get on the next line throws if the variant holds another pointer
    // type.
    ASSERT_TRUE(std::holds_alternative<int16_t*>(e.value));
    EXPECT_EQ(std::get<int16_t*>(e.value), &particleCount);
    EXPECT_EQ(e.width, 6);
    EXPECT_EQ(e.decimals, 0);
    EXPECT_EQ(e.helpContext, 3);
    EXPECT_TRUE(e.editable);
    EXPECT_EQ(e.kind, RowKind::Shown);
    EXPECT_EQ(std::string(e.label.bytes()), "n=");
}

TEST_F(TableTest, RowsKeepTheOrderOfRegistration) {
    table.emplace(*makeWindow(467, 639, 0, 467), 14, 0, 0, 0);
    uint16_t word = 0;
    table->add(&radius, platform::PString("R="), 8, 5, true, 0);
    table->add(&frameTime, platform::PString("t="), 8, 5, false, 0);
    table->add(&word, platform::PString("n="), 6, 0, true, 0);
    ASSERT_EQ(table->rows.size(), 3u);
    const TableRow& a = table->rows[0];
    const TableRow& b = table->rows[1];
    const TableRow& c = table->rows[2];
    EXPECT_EQ(std::get<double*>(a.value), &radius);
    EXPECT_TRUE(a.editable);
    EXPECT_EQ(a.decimals, 5);
    EXPECT_EQ(std::get<double*>(b.value), &frameTime);
    EXPECT_FALSE(b.editable);  // not editable: shown in the plain colours only
    EXPECT_EQ(std::get<uint16_t*>(c.value), &word);
    EXPECT_TRUE(c.editable);
}

TEST_F(TableTest, SizeBookkeepingDependsOnTheOrder) {
    makeLayoutTable();
    EXPECT_EQ(table->rows.size(), 6u);
    EXPECT_EQ(table->requiredHeight, 90);
    EXPECT_EQ(table->labelWidth, 48);
    // The real rows need 3 * 5 + 48 + 64 = 127 pixels, but the wide cells came before the
    // wide label.
    EXPECT_EQ(table->requiredWidth, 111);

    // Each add measures its row with the widest label known so far and does not revisit earlier
    // rows. With "Sound=" first, the later R row counts 15 + 48 + 64 = 127; in the layout table
    // the largest sum comes from a six-character cell, 15 + 48 + 48 = 111.
    ParamTable t(*tableWindow, 14, 0, 0, 0);
    t.add(&soundOn, platform::PString("Sound="), 6, 0, true, 0);
    t.add(&radius, platform::PString("R="), 8, 5, true, 0);
    EXPECT_EQ(t.requiredWidth, 127);
}

TEST_F(TableTest, LabelIsACopyChargedToTheHeap) {
    table.emplace(*makeWindow(467, 639, 0, 467), 14, 0, 0, 0);
    platform::PString label("Sound=");
    const uint32_t before = platform::largestFreeBlock();
    table->add(&soundOn, label, 6, 0, true, 0);
    // Changes the caller's string after the add, so a row that merely referred to it would now
    // read "Xound=".
    label[0] = 'X';
    EXPECT_EQ(std::string(table->rows[0].label.bytes()), "Sound=");
    EXPECT_LT(platform::largestFreeBlock(), before);
}

TEST_F(TableTest, HeapExhaustionStopsWithError203) {
    table.emplace(*makeWindow(467, 639, 0, 467), 14, 0, 0, 0);
    // Shrinks the heap after the window and the table exist, so the request that fails is the one
    // made by add.
    platform::setHeapSize(8);
    EXPECT_EQ(test::exitCodeOf(
                  [this] { table->add(&soundOn, platform::PString("Sound="), 6, 0, true, 0); }),
              platform::RT_HEAP_OVERFLOW);
}

}  // namespace
}  // namespace gasbox
