#include "ui/Graphics.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
// clang-format off
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <jpeglib.h>
// clang-format on

namespace {

std::uint32_t Le32(const String& b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t Le16(const String& b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

[[noreturn]] void Invalido() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

}  // namespace

void TBitmap::LoadFromBytes(const String& bytes) {
    // file header (14 bytes) + at least the core info header (12 bytes)
    constexpr size_t FileHeader = 14;
    if (bytes.size() < FileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M') Invalido();
    const std::uint32_t offBits = Le32(bytes, 10);
    const std::uint32_t infoSize = Le32(bytes, FileHeader);
    if (FileHeader + infoSize > bytes.size() || offBits > bytes.size() || offBits < FileHeader + infoSize)
        Invalido();
    long width = 0, height = 0;
    unsigned bitCount = 0;
    if (infoSize == 12) {  // OS/2 core header
        width = Le16(bytes, FileHeader + 4);
        height = Le16(bytes, FileHeader + 6);
        bitCount = Le16(bytes, FileHeader + 10);
    } else if (infoSize >= 40) {
        width = static_cast<std::int32_t>(Le32(bytes, FileHeader + 4));
        height = std::labs(static_cast<std::int32_t>(Le32(bytes, FileHeader + 8)));  // negative: top-down
        bitCount = Le16(bytes, FileHeader + 14);
    } else {
        Invalido();
    }
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            Invalido();
    }
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) Invalido();
    bytes_ = bytes;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
}

namespace {

String LeArquivo(const String& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EInvalidGraphic("Cannot open file \"" + fileName + "\"");
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

}  // namespace

void TBitmap::LoadFromFile(const String& fileName) {
    LoadFromBytes(LeArquivo(fileName));
}

// ---- JPEG ---------------------------------------------------------------------------------------

namespace {

// The decoder reports errors by calling error_exit, which must not return: it jumps back to the
// decoding routine. Warnings (corrupt or missing data the decoder would paper over with grey) are
// treated as errors too, so a damaged picture is refused rather than shown half-drawn.
struct ErroJpeg {
    jpeg_error_mgr Padrao;
    std::jmp_buf Retorno;
    char Mensagem[JMSG_LENGTH_MAX];
};

[[noreturn]] void SaiComErro(j_common_ptr info) {
    auto* erro = reinterpret_cast<ErroJpeg*>(info->err);
    (*info->err->format_message)(info, erro->Mensagem);
    std::longjmp(erro->Retorno, 1);
}

void Aviso(j_common_ptr info, int nivel) {
    if (nivel < 0) SaiComErro(info);  // level -1: a warning about the data; above: trace messages
}

// Largest side accepted: a logo or a photo, not a memory bomb.
constexpr JDIMENSION LadoMaximo = 16384;

// The eighths (1 to 8) at which a picture of that size still covers the box: the smallest scale
// whose both sides reach the box's, 8 (full size) without a box or when nothing smaller does.
unsigned int Oitavos(JDIMENSION largura, JDIMENSION altura, int caixaLargura, int caixaAltura) {
    if (caixaLargura <= 0 || caixaAltura <= 0) return 8;
    for (unsigned int m = 1; m < 8; ++m) {
        const unsigned long long l = (static_cast<unsigned long long>(largura) * m + 7) / 8;
        const unsigned long long a = (static_cast<unsigned long long>(altura) * m + 7) / 8;
        if (l >= static_cast<unsigned long long>(caixaLargura) &&
            a >= static_cast<unsigned long long>(caixaAltura))
            return m;
    }
    return 8;
}

// Decodes into out (RGB, top row first), scaled to cover the box when one is given. Answers false
// with the reason in mensagem. Nothing with a destructor lives in this frame across the jump: out is
// the caller's, reached by reference.
bool DecodificaJpeg(const String& bytes, int caixaLargura, int caixaAltura, String& out, int& largura,
                    int& altura, char* mensagem) {
    jpeg_decompress_struct info;
    ErroJpeg erro;
    info.err = jpeg_std_error(&erro.Padrao);
    erro.Padrao.error_exit = SaiComErro;
    erro.Padrao.emit_message = Aviso;
    if (setjmp(erro.Retorno) != 0) {
        jpeg_destroy_decompress(&info);
        std::strncpy(mensagem, erro.Mensagem, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > LadoMaximo || info.image_height > LadoMaximo) {
        jpeg_destroy_decompress(&info);
        std::snprintf(mensagem, JMSG_LENGTH_MAX, "image too large (%u x %u)", info.image_width,
                      info.image_height);
        return false;
    }
    info.out_color_space = JCS_RGB;
    info.scale_num = Oitavos(info.image_width, info.image_height, caixaLargura, caixaAltura);
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    if (static_cast<long long>(info.output_width) * info.output_height > TJPEGImage::kMaxPixels) {
        std::snprintf(mensagem, JMSG_LENGTH_MAX, "image too large (%u x %u)", info.output_width,
                      info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const size_t linha = static_cast<size_t>(info.output_width) * 3;
    out.assign(linha * info.output_height, '\0');
    while (info.output_scanline < info.output_height) {
        JSAMPROW destino = reinterpret_cast<JSAMPROW>(out.data() + linha * info.output_scanline);
        jpeg_read_scanlines(&info, &destino, 1);
    }
    jpeg_finish_decompress(&info);
    largura = static_cast<int>(info.output_width);
    altura = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool IsJpegData(const String& bytes) {
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

void TJPEGImage::LoadFromBytes(const String& bytes, int boxWidth, int boxHeight) {
    // A file without the start marker is refused before the decoder is asked.
    if (!IsJpegData(bytes)) throw EInvalidGraphic("JPEG image is not valid: not a JPEG file");
    String pixels;
    int largura = 0, altura = 0;
    char mensagem[JMSG_LENGTH_MAX] = {};
    if (!DecodificaJpeg(bytes, boxWidth, boxHeight, pixels, largura, altura, mensagem))
        throw EInvalidGraphic(String("JPEG image is not valid: ") + mensagem);
    bytes_ = bytes;
    pixels_ = std::move(pixels);
    width_ = largura;
    height_ = altura;
}

void TJPEGImage::LoadFromFile(const String& fileName) {
    LoadFromBytes(LeArquivo(fileName));
}

void TJPEGImage::Clear() {
    bytes_.clear();
    pixels_.clear();
    width_ = height_ = 0;
}
