#include "engine/crypto/Base64.h"
#include "engine/crypto/DesCbc.h"

#include <gtest/gtest.h>

using engine::base64Decode;
using engine::base64Encode;
using engine::DesCbc;

namespace {

std::vector<uint8_t> fromHex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

std::vector<uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(Base64, KnownVectors) {
    // RFC 4648, section 10.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(std::string_view(plain)), encoded) << plain;
        EXPECT_EQ(base64Decode(encoded), bytes(plain)) << encoded;
    }
    const std::vector<uint8_t> high = {0xfb, 0xff, 0x00, 0x3e};
    EXPECT_EQ(base64Encode(high), "+/8APg=="); // the standard alphabet, not the URL one
    EXPECT_EQ(base64Decode("+/8APg=="), high);
}

TEST(Base64, RejectsTextThatIsNotBase64) {
    for (const char* bad : {"Zg", "Zm9", "Zg=", "Z===", "Zm9v!", "Zm-_", "Zg==Zg", "====", "DES加密出错"}) {
        std::string why;
        EXPECT_FALSE(base64Decode(bad, &why).has_value()) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST(DesCbc, PublishedCbcVector) {
    // The CBC example of FIPS 81: "Now is the time for all " under key 0123456789abcdef, vector
    // 1234567890abcdef. The three blocks of the published cipher text come first; with PKCS #7 a
    // whole block of padding follows (checked against openssl enc -des-cbc).
    const DesCbc des(fromHex("0123456789abcdef"), fromHex("1234567890abcdef"));
    const auto cipher = des.encrypt(std::string_view("Now is the time for all "));
    EXPECT_EQ(cipher, fromHex("e5c7cdde872bf27c43e934008c389c0f683788499a7c05f662c16a27e4fcf277"));
    EXPECT_EQ(des.decrypt(cipher), bytes("Now is the time for all "));
}

TEST(DesCbc, ClassicSingleBlockVector) {
    // With a zero vector the first CBC block is plain DES: 0123456789ABCDEF under 133457799BBCDFF1.
    const DesCbc des(fromHex("133457799bbcdff1"), fromHex("0000000000000000"));
    const auto cipher = des.encrypt(fromHex("0123456789abcdef"));
    ASSERT_EQ(cipher.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 8), fromHex("85e813540f0ab405"));
}

TEST(DesCbc, RoundTripsEveryPaddingLength) {
    const DesCbc des = DesCbc::fromText("StlCov24", "Cover@08");
    std::string plain;
    for (int n = 0; n <= 17; ++n) {
        const auto cipher = des.encrypt(plain);
        EXPECT_EQ(cipher.size(), (plain.size() / 8 + 1) * 8) << n;
        EXPECT_EQ(des.decrypt(cipher), bytes(plain)) << n;
        plain += static_cast<char>('a' + n);
    }
}

TEST(DesCbc, RejectsBadLengthsAndBadPadding) {
    const DesCbc des = DesCbc::fromText("StlCov24", "Cover@08");
    const DesCbc other = DesCbc::fromText("Another8", "Cover@08");
    const auto cipher = des.encrypt(std::string_view("player_model_money&120"));
    std::string why;
    EXPECT_FALSE(des.decrypt({}, &why).has_value());
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(des.decrypt(std::span(cipher).first(cipher.size() - 1)).has_value());
    // Deciphering a block whose last bytes are not a padding of 1..8 equal bytes fails cleanly.
    const std::vector<uint8_t> zeroPad = des.encrypt(fromHex("0000000000000000"));
    EXPECT_FALSE(des.decrypt(std::span(zeroPad).first(8)).has_value());
    auto flipped = cipher;
    flipped[flipped.size() - 9] ^= 0x01; // changes the last plain byte, i.e. the padding
    EXPECT_FALSE(des.decrypt(flipped).has_value());
    // The wrong key almost never leaves a valid padding; this one does not.
    EXPECT_FALSE(other.decrypt(cipher).has_value());
}

TEST(DesCbc, RefusesKeysAndVectorsOfTheWrongSize) {
    EXPECT_THROW(DesCbc::fromText("short", "Cover@08"), std::invalid_argument);
    EXPECT_THROW(DesCbc::fromText("StlCov24", "toolongvector"), std::invalid_argument);
    EXPECT_THROW(DesCbc(fromHex("0101010101010101"), fromHex("0000000000000000")), std::invalid_argument);
}
