// The JPEG graphic: keeps the bytes it was loaded from, draws the decoded
// image, compresses an assigned bitmap and refuses damaged data cleanly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/controls/graphics.h"
#include "platform/rtl/streams.h"

namespace {

// Left half red, right half blue: survives JPEG compression recognisably.
std::unique_ptr<TBitmap> HalvesBitmap(int W, int H) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) B->Canvas()->SetPixel(x, y, x < W / 2 ? clRed : clBlue);
  return B;
}

std::string Bytes(TGraphic* G) {
  TMemoryStream M;
  G->SaveToStream(&M);
  return std::string(static_cast<const char*>(M.Memory()), std::size_t(M.Size()));
}

void LoadBytes(TGraphic* G, const std::string& S) {
  TMemoryStream M;
  M.WriteBuffer(S.data(), LongInt(S.size()));
  M.SetPosition(0);
  G->LoadFromStream(&M);
}

// Whether the pixel is mostly red (true) or mostly blue (false).
bool Reddish(TBitmap* B, int X, int Y) {
  const std::uint32_t P = B->ScanLine(Y)[X];
  return ((P >> 16) & 0xFF) > (P & 0xFF);
}

class JpegImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsProps();
    Dir = std::filesystem::temp_directory_path() / ("pv_jpeg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

}  // namespace

TEST_F(JpegImageTest, BitmapIsCompressedAndBytesRoundTripUnchanged) {
  TJPEGImage J;
  EXPECT_TRUE(J.Empty());
  EXPECT_EQ(Bytes(&J), "");
  J.Assign(HalvesBitmap(32, 16).get());
  EXPECT_FALSE(J.Empty());
  EXPECT_EQ(J.Width(), 32);
  EXPECT_EQ(J.Height(), 16);
  const std::string Saved = Bytes(&J);
  ASSERT_GT(Saved.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(Saved[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(Saved[1]), 0xD8);

  // Loading keeps exactly the bytes: saving again writes the same file.
  TJPEGImage K;
  LoadBytes(&K, Saved);
  EXPECT_EQ(Bytes(&K), Saved);
  EXPECT_EQ(K.Width(), 32);
  EXPECT_EQ(K.Height(), 16);

  // Drawing goes through the decoded image, stretched to the rectangle.
  TBitmap Target;
  Target.SetSize(64, 16);
  Target.Canvas()->StretchDraw(TRect(0, 0, 64, 16), &K);
  EXPECT_TRUE(Reddish(&Target, 4, 8));
  EXPECT_FALSE(Reddish(&Target, 60, 8));

  // A copy carries the bytes too.
  TJPEGImage C;
  C.Assign(&K);
  EXPECT_EQ(Bytes(&C), Saved);
}

TEST_F(JpegImageTest, DamagedDataRaisesAndKeepsTheImage) {
  TJPEGImage J;
  J.Assign(HalvesBitmap(8, 8).get());
  const std::string Good = Bytes(&J);
  const struct {
    const char* Name;
    std::string Data;
  } Cases[] = {
      {"not a JPEG", std::string("BM this is no picture")},
      {"empty", std::string()},
      {"damaged header", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF garbage garbage garbage", 32)},
      {"cut short", Good.substr(0, 20)},
  };
  for (const auto& C : Cases) {
    EXPECT_THROW(LoadBytes(&J, C.Data), Exception) << C.Name;
    EXPECT_EQ(Bytes(&J), Good) << C.Name;
    EXPECT_EQ(J.Width(), 8) << C.Name;
  }
}

TEST_F(JpegImageTest, BitmapRefusesJpegDataAndKeepsItsImage) {
  TJPEGImage J;
  J.Assign(HalvesBitmap(12, 6).get());
  TBitmap B;
  B.SetSize(3, 2);
  EXPECT_THROW(LoadBytes(&B, Bytes(&J)), EInvalidGraphic);
  EXPECT_EQ(B.Width(), 3);
  EXPECT_EQ(B.Height(), 2);
}

TEST_F(JpegImageTest, PictureLibraryPicksTheJpegGraphic) {
  EXPECT_EQ(GraphicExtension(TJPEGImage::StaticClass()), "jpeg");
  EXPECT_NE(GraphicFilter(TJPEGImage::StaticClass()).find("JPEG Image File (*.jpg)|*.jpg"), AnsiString::npos);
  EXPECT_EQ(GraphicFilter(TJPEGImage::StaticClass()).find("*.bmp"), AnsiString::npos);

  TJPEGImage J;
  J.Assign(HalvesBitmap(10, 6).get());
  const std::string File = (Dir / "p.jpg").string();
  J.SaveToFile(File);
  // By extension and by the data's leading bytes alike.
  TPicture P;
  P.LoadFromFile(File);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(P.Graphic()), nullptr);
  EXPECT_EQ(P.Width(), 10);
  TPicture Q;
  TFileStream S(File, fmOpenRead);
  Q.LoadFromStream(&S);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(Q.Graphic()), nullptr);
  EXPECT_EQ(Bytes(Q.Graphic()), Bytes(&J));

  // A damaged .jpg file leaves the picture as it was.
  {
    std::ofstream Out((Dir / "bad.jpg").string(), std::ios::binary);
    Out << "\xFF\xD8\xFF nothing";
  }
  EXPECT_THROW(P.LoadFromFile((Dir / "bad.jpg").string()), Exception);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(P.Graphic()), nullptr);
  EXPECT_EQ(P.Width(), 10);
}
