// A small form used by the tests: a few edits in tab order, a memo-like control, buttons, menus.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/ui/TestUiDriver.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

// Resets the application's global state around each test.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Application->OnException = nullptr;
        Application->ClearErrorLog();
    }
    void TearDown() override {
        Application->OnException = nullptr;
        Application->ProcessMessages();
        EXPECT_EQ(Screen->FormCount(), 0) << "a test left a form behind";
    }
};

template <class T>
T* Place(TWinControl* parent, const String& name) {
    T* c = New<T>(GetParentForm(parent));
    c->SetName(name);
    c->SetParent(parent);
    return c;
}
