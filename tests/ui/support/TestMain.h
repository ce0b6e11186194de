#pragma once
// main() for a window test: the program's own application object (its
// error handling, title and separators are what the tests drive), with the
// offscreen platform's complaint about window opacity silenced.

#include <QtTest>

#include "ui/Application.h"

namespace velmaris::testing {
// Drops the offscreen platform's warnings about what it cannot do (window
// opacity: the splash fades on every window made; size hints of dialogs). Call it from
// initTestCase, after QtTest has installed its own handler, which it chains to.
void InstallQuietMessageHandler();
}

#define VELMARIS_TEST_MAIN(TestClass)                        \
  int main(int argc, char** argv) {                          \
    TApplication app(argc, argv);                            \
    TestClass test;                                          \
    QTEST_SET_MAIN_SOURCE_PATH                               \
    return QTest::qExec(&test, argc, argv);                  \
  }
