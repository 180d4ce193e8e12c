#include "ui/table/param_table.h"

#include <gtest/gtest.h>

#include "table_fixture.h"

namespace gasbox {
namespace {

using test::TableTest;

TEST_F(TableTest, CreateTableStartsEmptyAndBecomesCurrent) {
    Window* w = makeWindow(467, 639, 0, 467);
    ParamTable* t = nullptr;
    createTable(t, w, 14, 0x0E01, 0x0203, 0x0B05);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(currentTable, t);
    EXPECT_EQ(t->window, w);
    EXPECT_EQ(t->labelColour, 14);
    EXPECT_EQ(t->editableColours, 0x0E01);
    EXPECT_EQ(t->plainColours, 0x0203);
    EXPECT_EQ(t->editColours, 0x0B05);
    EXPECT_EQ(t->first, nullptr);
    EXPECT_EQ(t->last, nullptr);
    EXPECT_EQ(t->count, 0);
    EXPECT_EQ(t->requiredWidth, 0);
    EXPECT_EQ(t->requiredHeight, 0);
    EXPECT_FALSE(tableShown(*t));
    ParamTable* second = nullptr;
    createTable(second, w, 1, 0, 0, 0);
    EXPECT_EQ(currentTable, second);
}

TEST_F(TableTest, OneEntryIsLinkedToItself) {
    createTable(table, makeWindow(467, 639, 0, 467), 14, 0, 0, 0);
    addIntegerEntry(&particleCount, platform::PString("n="), 6, VT_INT16, true, 3);
    ParamEntry* e = table->first;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(table->last, e);
    EXPECT_EQ(e->next, e);
    EXPECT_EQ(e->prev, e);
    EXPECT_EQ(e->value, &particleCount);
    EXPECT_EQ(e->width, 6);
    EXPECT_EQ(e->decimals, 0);
    EXPECT_EQ(e->helpContext, 3);
    EXPECT_EQ(e->kind, VT_INT16 | KIND_EDITABLE);
    EXPECT_EQ(std::string(e->label->text().bytes()), "n=");
}

TEST_F(TableTest, EntriesFormACircleInOrderOfRegistration) {
    createTable(table, makeWindow(467, 639, 0, 467), 14, 0, 0, 0);
    addRealEntry(&radius, platform::PString("R="), 8, 5, true, 0);
    addRealEntry(&frameTime, platform::PString("t="), 8, 5, false, 0);
    addIntegerEntry(&particleCount, platform::PString("n="), 6, VT_WORD, true, 0);
    ParamEntry* a = table->first;
    ParamEntry* b = a->next;
    ParamEntry* c = b->next;
    EXPECT_EQ(table->last, c);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->prev, c);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(a->kind, VT_REAL | KIND_EDITABLE);
    EXPECT_EQ(a->decimals, 5);
    EXPECT_EQ(b->kind, VT_REAL);  // not editable: the type code alone
    EXPECT_EQ(c->kind, VT_WORD | KIND_EDITABLE);
}

TEST_F(TableTest, SizeBookkeepingDependsOnTheOrder) {
    makeLayoutTable();
    EXPECT_EQ(table->count, 6);
    EXPECT_EQ(table->requiredHeight, 90);
    EXPECT_EQ(table->labelWidth, 48);
    // The real rows need 3 * 5 + 48 + 64 = 127 pixels, but the wide cells came before the
    // wide label.
    EXPECT_EQ(table->requiredWidth, 111);

    initParamTable();
    ParamTable* t = nullptr;
    createTable(t, tableWindow, 14, 0, 0, 0);
    addIntegerEntry(&soundOn, platform::PString("Sound="), 6, VT_INT16, true, 0);
    addRealEntry(&radius, platform::PString("R="), 8, 5, true, 0);
    EXPECT_EQ(t->requiredWidth, 127);
}

TEST_F(TableTest, LabelIsAHeapCopy) {
    createTable(table, makeWindow(467, 639, 0, 467), 14, 0, 0, 0);
    platform::PString label("Sound=");
    const uint32_t before = platform::largestFreeBlock();
    addIntegerEntry(&soundOn, label, 6, VT_INT16, true, 0);
    label[0] = 'X';
    EXPECT_EQ(std::string(table->first->label->text().bytes()), "Sound=");
    EXPECT_LT(platform::largestFreeBlock(), before);
}

TEST_F(TableTest, HeapExhaustionStopsWithError203) {
    createTable(table, makeWindow(467, 639, 0, 467), 14, 0, 0, 0);
    platform::setHeapSize(8);
    EXPECT_EQ(test::exitCodeOf([this] {
                  addIntegerEntry(&soundOn, platform::PString("Sound="), 6, VT_INT16, true, 0);
              }),
              platform::RT_HEAP_OVERFLOW);
}

}  // namespace
}  // namespace gasbox
