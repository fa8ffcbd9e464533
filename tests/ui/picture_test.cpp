#include <cstdlib>
// clang-format off
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <jpeglib.h>
// clang-format on

#include "Fixture.h"
#include "db/DBClient.h"
#include "ui/DBCtrls.h"

namespace {

// A real JPEG written by libjpeg: the left half red, the right half blue (greyscale: black and
// white), so decoding can be checked pixel by pixel.
String Jpeg(int width, int height, bool grey = false) {
    const int components = grey ? 1 : 3;
    String pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            if (grey)
                pixels += static_cast<char>(left ? 0 : 255);
            else
                pixels += left ? String("\xFF\x00\x00", 3) : String("\x00\x00\xFF", 3);
        }
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        auto* row = reinterpret_cast<JSAMPROW>(pixels.data() + c.next_scanline * width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    String bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// The pixel's red, green and blue, each within a JPEG's loss of the expected.
void ExpectPixel(const TJPEGImage& p, int x, int y, int r, int g, int b) {
    const size_t at = (static_cast<size_t>(y) * p.Width() + x) * 3;
    const auto* px = reinterpret_cast<const unsigned char*>(p.Pixels().data() + at);
    EXPECT_NEAR(px[0], r, 24) << x << "," << y;
    EXPECT_NEAR(px[1], g, 24) << x << "," << y;
    EXPECT_NEAR(px[2], b, 24) << x << "," << y;
}

}  // namespace

TEST_F(UiTest, AJpegLoadedIntoAnImageIsDecodedToItsSizeAndPixels) {
    auto* form = New<TForm>(nullptr);
    auto* image = Place<TImage>(form, "Image1");
    const String colour = Jpeg(40, 16);
    image->LoadGraphic(colour);
    EXPECT_EQ(image->Graphic().Width(), 40);
    EXPECT_EQ(image->Graphic().Height(), 16);
    ASSERT_EQ(image->Graphic().Pixels().size(), 40u * 16u * 3u);
    EXPECT_EQ(image->Graphic().Bytes(), colour);
    ExpectPixel(image->Graphic(), 2, 2, 255, 0, 0);
    ExpectPixel(image->Graphic(), 37, 13, 0, 0, 255);

    // a greyscale JPEG comes out as RGB too
    image->LoadGraphic(Jpeg(17, 9, true));
    EXPECT_EQ(image->Graphic().Width(), 17);
    EXPECT_EQ(image->Graphic().Height(), 9);
    ExpectPixel(image->Graphic(), 0, 0, 0, 0, 0);
    ExpectPixel(image->Graphic(), 16, 8, 255, 255, 255);
    form->Free();
}

// A stretched image is decoded at the size it is shown: scaled down by eighths as it is decoded, to
// the smallest size that still covers its bounds (never enlarged, the same picture otherwise). A
// picture that would decode to more than the bound of pixels is refused, not allocated.
TEST_F(UiTest, AStretchedImageIsDecodedAtItsShownSizeAndAHugeOneUnshownIsRefused) {
    auto* form = New<TForm>(nullptr);
    auto* image = Place<TImage>(form, "Image1");
    image->SetStretch(true);
    image->SetBounds(0, 0, 290, 48);
    const String grande = Jpeg(4096, 2048);
    struct Case {
        int Width, Height;      // the control's
        int Decoded, DecodedH;  // the picture's as decoded
    } cases[] = {
        {290, 48, 512, 256},       // an eighth covers the box
        {600, 48, 1024, 512},      // two eighths: one is 512 wide, short of 600
        {4096, 2048, 4096, 2048},  // the box is the picture: full size
        {8000, 100, 4096, 2048},   // never enlarged
    };
    for (const Case& c : cases) {
        image->SetBounds(0, 0, c.Width, c.Height);
        image->LoadGraphic(grande);
        EXPECT_EQ(image->Graphic().Width(), c.Decoded) << c.Width;
        EXPECT_EQ(image->Graphic().Height(), c.DecodedH) << c.Width;
        EXPECT_EQ(image->Graphic().Pixels().size(), static_cast<size_t>(c.Decoded) * c.DecodedH * 3);
        EXPECT_EQ(image->Graphic().Bytes(), grande);  // the file as it came
    }
    image->SetBounds(0, 0, 290, 48);
    image->LoadGraphic(grande);
    ExpectPixel(image->Graphic(), 10, 10, 255, 0, 0);
    ExpectPixel(image->Graphic(), 500, 250, 0, 0, 255);

    // above the bound with nothing to scale it to: refused with the reason, the picture kept
    const String enorme = Jpeg(4100, 4100, true);
    image->SetStretch(false);
    try {
        image->LoadGraphic(enorme);
        ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message.find("image too large"), String::npos) << e.Message;
    }
    EXPECT_EQ(image->Graphic().Width(), 512);
    // shown small, the same picture is decoded small
    image->SetStretch(true);
    image->LoadGraphic(enorme);
    EXPECT_EQ(image->Graphic().Width(), 513);
    form->Free();
}

TEST_F(UiTest, BytesThatAreNotAReadableJpegAreRefusedWithTheReasonAndThePictureKept) {
    const String good = Jpeg(40, 16);
    String scanCorrupt = good;  // the entropy-coded data overwritten after the headers
    for (size_t i = scanCorrupt.size() - 60; i < scanCorrupt.size() - 2; ++i) scanCorrupt[i] = '\xFF';
    struct Case {
        const char* What;
        String Bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"a bitmap", String("BM") + String(60, '\0')},
        {"only the start marker", "\xFF\xD8\xFF"},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"headers then noise", scanCorrupt},
    };
    for (const Case& c : cases) {
        TJPEGImage picture;
        picture.LoadFromBytes(Jpeg(8, 4));
        try {
            picture.LoadFromBytes(c.Bytes);
            ADD_FAILURE() << c.What << ": accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message.rfind("JPEG image is not valid: ", 0), 0u) << c.What << ": " << e.Message;
            EXPECT_GT(e.Message.size(), String("JPEG image is not valid: ").size()) << c.What;
        }
        EXPECT_EQ(picture.Width(), 8) << c.What;
        EXPECT_EQ(picture.Height(), 4) << c.What;
    }
}

// A data-aware image follows the record: a JPEG is shown, a null blob shows nothing, a damaged one
// shows nothing and tells why, without stopping the dataset's scrolling.
TEST_F(UiTest, ADataAwareImageShowsTheRecordsJpegAndNothingForANullOrDamagedBlob) {
    auto* data = New<TClientDataSet>(nullptr);
    auto* source = New<TDataSource>(nullptr);
    auto* form = New<TForm>(nullptr);
    data->FieldDefs().Add("ID", ftInteger);
    data->FieldDefs().Add("LOGO", ftBlob);
    data->CreateDataSet();
    const String logo = Jpeg(30, 10);
    data->AppendRecord({1, logo});
    data->AppendRecord({2, Variant()});
    data->AppendRecord({3, logo.substr(0, 200)});
    data->First();
    source->SetDataSet(data);
    auto* image = Place<TDBImage>(form, "DBImage1");
    image->SetDataSource(source);
    image->SetDataField("LOGO");

    EXPECT_EQ(image->Graphic().Width(), 30);
    EXPECT_EQ(image->Graphic().Height(), 10);
    EXPECT_EQ(image->PictureError(), "");
    data->Next();
    EXPECT_TRUE(image->Graphic().Empty());
    EXPECT_EQ(image->PictureError(), "");
    data->Next();
    EXPECT_TRUE(image->Graphic().Empty());
    EXPECT_EQ(image->PictureError().rfind("JPEG image is not valid: ", 0), 0u) << image->PictureError();
    data->First();
    EXPECT_EQ(image->Graphic().Width(), 30);
    EXPECT_EQ(image->PictureError(), "");
    data->Close();
    EXPECT_TRUE(image->Graphic().Empty());
    form->Free();
    source->Free();
    data->Free();
}
