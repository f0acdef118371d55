/*
 * Makes the real main window once and checks that it holds a canvas of 300 by 300.
 */
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "canvas/Canvas.h"

#include <gtest/gtest.h>

TEST(MainWindowSmoke, OpensWithCanvasAndScope)
{
    MainWindow* frame = test::MakeMainWindow();
    ASSERT_NE(frame->GetCanvas(), nullptr);
    EXPECT_EQ(frame->GetCanvas()->GetSize(), wxSize(300, 300));
    frame->Destroy();
    test::Pump(20);
}
