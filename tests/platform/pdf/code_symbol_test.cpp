// A code's modules: a QR symbol comes out with the mask zint itself would
// choose, module for module, whatever the order in which sizes and error
// correction levels come (the flips learnt for one never serve another),
// and a text no code can hold is a printer fault that quotes it safely.
#include <zint.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pdf/code_symbol.h"
#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {
namespace {

// zint's own symbol of `text`, its mask chosen by zint, as rows of modules.
std::vector<std::uint8_t> zint_modules(int symbology, const std::string& text) {
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(),
                                                                      ZBarcode_Delete);
    symbol->symbology = symbology;
    EXPECT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<int>(text.size())),
              ZINT_ERROR)
        << text;
    std::vector<std::uint8_t> modules;
    for (int row = 0; row < symbol->rows; ++row) {
        for (int column = 0; column < symbol->width; ++column) {
            modules.push_back((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1);
        }
    }
    return modules;
}

TEST(CodeSymbol, AQrSymbolHasTheMaskZintWouldChoose) {
    // Accession numbers of eight digits (version 1, the highest error
    // correction level), mixed with texts of other sizes and levels so
    // that each kind comes back after others were learnt.
    std::vector<std::string> texts;
    for (int n = 0; n < 120; ++n) {
        char accession[16];
        std::snprintf(accession, sizeof accession, "%08d", 10000000 + n * 7919);
        texts.emplace_back(accession);
        std::string other;
        for (int i = 0; i < 1 + (n * 7) % 90; ++i) {
            other += static_cast<char>(' ' + (n * 31 + i * 17 + i * i) % 95);
        }
        texts.push_back(other);
    }
    texts.emplace_back("1");
    texts.emplace_back(200, '7');  // numeric, a larger version
    texts.emplace_back("\x01\x1b\xff\x80 bytes");
    for (const std::string& text : texts) {
        const CodeSymbol symbol = encode_code(LabelCode::qr, text);
        EXPECT_EQ(symbol.rows, symbol.columns) << text;
        EXPECT_EQ(symbol.dark, zint_modules(BARCODE_QRCODE, text)) << text;
    }
}

TEST(CodeSymbol, EachCodeHasItsQuietZoneAndShape) {
    const struct {
        LabelCode code;
        int symbology;
        int quiet_columns, quiet_rows;
        bool square;
    } cases[] = {
        {LabelCode::qr, BARCODE_QRCODE, 4, 4, true},
        {LabelCode::datamatrix, BARCODE_DATAMATRIX, 1, 1, true},
        {LabelCode::code128, BARCODE_CODE128, 10, 0, false},
    };
    for (const auto& c : cases) {
        const CodeSymbol symbol = encode_code(c.code, "10000001");
        EXPECT_EQ(symbol.quiet_columns, c.quiet_columns) << c.symbology;
        EXPECT_EQ(symbol.quiet_rows, c.quiet_rows) << c.symbology;
        EXPECT_EQ(symbol.square, c.square) << c.symbology;
        EXPECT_EQ(symbol.dark, zint_modules(c.symbology, "10000001")) << c.symbology;
        EXPECT_EQ(symbol.dark.size(), static_cast<std::size_t>(symbol.rows * symbol.columns));
    }
}

TEST(CodeSymbol, ATextNoCodeCanHoldIsAPrinterFaultQuotingItWithItsControlsShown) {
    const std::string controls = "\x1b[2J";
    const std::string quoted =
        "\"U+001B[2J" + std::string(36, 'A') + "...\" cannot be drawn as a code: ";
    const struct {
        std::string text;
        const char* reason;  // how the message ends; zint's words where empty
    } cases[] = {
        {controls + std::string(5000, 'A'), ""},            // longer than any QR symbol holds
        {controls + std::string(100000, 'A'), "too long"},  // never handed to zint
    };
    for (const auto& c : cases) {
        for (const LabelCode code : {LabelCode::qr, LabelCode::datamatrix, LabelCode::code128}) {
            try {
                encode_code(code, c.text);
                ADD_FAILURE() << "no failure";
            } catch (const PrinterFault& fault) {
                EXPECT_EQ(fault.code(), FailureCode::device_fault);
                const std::string message = fault.what();
                EXPECT_EQ(message.rfind(quoted, 0), 0u) << message;
                EXPECT_GT(message.size(), quoted.size()) << message;
                if (*c.reason != '\0') {
                    EXPECT_EQ(message.substr(quoted.size()), c.reason);
                }
                EXPECT_EQ(message.find('\x1b'), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace kadrix::platform
