/*
 * Checks the image window's state model, where the first show after load or close restores the
 * window's place and Close reports whether there is a place to save. The canvas is the image size
 * plus a margin on each side, and an unreadable image falls back to the summary image's 485 x 432.
 */
#include "records/image_window_model.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(ImageWindowModel, RestoresWhenLoadedAndSavesWhenClosed) {
  ImageWindowModel model;
  EXPECT_FALSE(model.Close()) << "never loaded: nothing to save";
  EXPECT_TRUE(model.ShowImage("a.JPG", true, 485, 432)) << "first show restores the place";
  EXPECT_FALSE(model.ShowImage("b.JPG", true, 485, 432)) << "a new image in the open window stays put";
  EXPECT_EQ(model.ImagePath(), "b.JPG");
  EXPECT_TRUE(model.Close());
  EXPECT_FALSE(model.Loaded());
  EXPECT_TRUE(model.ShowImage("c.JPG", true, 485, 432)) << "shown again after closing: restored again";
}

TEST(ImageWindowModel, TheWindowHoldsTheWholeCanvas) {
  ImageWindowModel model;
  model.ShowImage("a.JPG", true, 600, 300);
  EXPECT_EQ(model.ClientWidth(), 600 + 2 * ImageWindowModel::kCanvasMargin);
  EXPECT_EQ(model.ClientHeight(), 300 + 2 * ImageWindowModel::kCanvasMargin);
  EXPECT_EQ(model.CanvasToolTip(), "a.JPG");
  // An image that could not be read keeps the summary image's size.
  model.ShowImage("gone.JPG", false, 0, 0);
  EXPECT_FALSE(model.Readable());
  EXPECT_EQ(model.CanvasWidth(), 485);
  EXPECT_EQ(model.CanvasHeight(), 432);
  EXPECT_EQ(model.CanvasToolTip(), "gone.JPG (cannot be read)");
}

}  // namespace
}  // namespace quilvane
