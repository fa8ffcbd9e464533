// The interaction driver for GoogleTest: every failure is a test failure showing its text.
#pragma once

#include <gtest/gtest.h>

#include "ui/UiDriver.h"

class TTestUiDriver : public TUiDriver {
  public:
    TTestUiDriver() : TUiDriver([](const String& message) { ADD_FAILURE() << message; }) {}
};
