#include "url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tarnvik::url {
namespace {

TEST(UrlCheck, AcceptsWhatAWhatwgParserAccepts) {
    const char* const accepted[] = {
        "https://example.com",
        "https://example.com/path?query#fragment",
        "HTTP://EXAMPLE.COM:8080/",
        "http:example.com",         // special scheme without slashes
        "http:\\\\example.com\\a",  // backslashes count as slashes
        "https:////example.com",    // extra slashes are skipped
        "  https://example.com  ",  // surrounding blanks are trimmed
        "https://exa\tmple.c\nom",  // tabs and newlines are removed
        "https://user:pass@example.com/",
        "https://@example.com",
        "https://us@er@example.com",
        "https://a b@example.com",  // userinfo is percent-encoded, not refused
        "https://example.com:",
        "https://example.com:0",
        "https://example.com:65535",
        "https://example.com:000000000080",
        "https://-foo-.com",  // hyphens are not checked
        "https://a..b",
        "https://example.com.",
        "https://EX%41MPLE.com",
        "https://1.2.3.4",
        "https://1.2.3.4.",
        "https://0x7f.1",
        "https://0177.0.0.1",
        "https://4294967295",
        "https://0x",
        "https://1.2.3",
        "https://a.0x.b",  // a number only counts as the last label
        "https://[::1]",
        "https://[::]:80/",
        "https://[1:2:3:4:5:6:7:8]",
        "https://[1:2:3:4:5:6:7::]",
        "https://[::ffff:192.168.0.1]",
        "https://[1:2:3:4:5:6:1.2.3.4]",
        "https://[FEDC:BA98::3210]",
        "https://bücher.de/",
        "https://BÜCHER.de/",
        "https://xn--bcher-kva.de",
        "https://XN--BCHER-KVA.de",
        "https://ｅｘａｍｐｌｅ.com",
        "https://ab--cd.bücher.de",
        "https://%C3%BC.de",
        "https://☃.net",  // symbols are valid in UTS 46, if not in IDNA2008
        "https://xn--n3h.net",
        "https://i❤.ws",
        "ftp://ftp.example.com/pub",
        "ws://localhost:8000",
        "wss://example.com/socket",
        "file:///tmp/x.whl",
        "file:/tmp/x.whl",
        "file:tmp",
        "file://localhost/tmp",
        "file://C:/Users",
        "file://C|/Users",
        "file:",
        "file://",
        "git+https://github.com/pypa/pip.git@main#egg=pip",
        "git+ssh://git@github.com/pypa/pip.git",
        "mailto:someone@example.com",
        "urn:isbn:0451450523",
        "data:text/plain,hello world",
        "foo://",
        "foo://host%zz",
        "foo://[::1]:99",
        "foo:/path",
        "foo:",
        "a+b.c-d:x",
        "javascript:alert(1)",
    };
    for (const char* text : accepted)
        EXPECT_EQ(check(text), std::nullopt) << text;
}

TEST(UrlCheck, RefusesWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "relative URL without a base"},
        {"   ", "relative URL without a base"},
        {"not a url", "relative URL without a base"},
        {"example.com", "relative URL without a base"},
        {"/path/only", "relative URL without a base"},
        {"1http://x", "relative URL without a base"},
        {"ht tp://x", "relative URL without a base"},
        {":foo", "relative URL without a base"},
        {"https://", "empty host"},
        {"https:", "empty host"},
        {"https:///", "empty host"},
        {"https://user@", "empty host"},
        {"https://user@/path", "empty host"},
        {"https://:80", "empty host"},
        {"foo://:80", "empty host"},
        {"https://%C2%AD", "empty host"},  // soft hyphen maps to nothing
        {"https://example.com:65536", "invalid port number"},
        {"https://example.com:99999999999999999999", "invalid port number"},
        {"https://example.com:8a", "invalid port number"},
        {"https://example.com:-1", "invalid port number"},
        {"https://example.com: 80", "invalid port number"},
        {"foo://host:port", "invalid port number"},
        {"https://[::1", "invalid IPv6 address"},
        {"https://[]", "invalid IPv6 address"},
        {"https://[:1]", "invalid IPv6 address"},
        {"https://[1:2:3:4:5:6:7:8:9]", "invalid IPv6 address"},
        {"https://[1:2:3:4:5:6:7]", "invalid IPv6 address"},
        {"https://[1::2::3]", "invalid IPv6 address"},
        {"https://[12345::]", "invalid IPv6 address"},
        {"https://[::1:]", "invalid IPv6 address"},
        {"https://[::ffff:1.2.3]", "invalid IPv6 address"},
        {"https://[::ffff:1.2.3.256]", "invalid IPv6 address"},
        {"https://[::ffff:01.2.3.4]", "invalid IPv6 address"},
        {"https://[1:2:3:4:5:6:7:1.2.3.4]", "invalid IPv6 address"},
        {"https://[g::]", "invalid IPv6 address"},
        {"foo://[::x]", "invalid IPv6 address"},
        {"https://256.0.0.1", "invalid IPv4 address"},
        {"https://1.2.3.4.5", "invalid IPv4 address"},
        {"https://4294967296", "invalid IPv4 address"},
        {"https://1.2.65536", "invalid IPv4 address"},
        {"https://09.1.1.1", "invalid IPv4 address"},  // 09 is not octal
        {"https://1..2", "invalid IPv4 address"},
        {"https://example.1", "invalid IPv4 address"},
        {"https://foo.0x", "invalid IPv4 address"},
        {"https://xn--zz.de", "invalid international domain name"},
        {"https://xn--a.de", "invalid international domain name"},
        {"https://%FF.de", "invalid international domain name"},
        {"https://a\u200db.de", "invalid international domain name"},  // a joiner out of context
        {"https://exa mple.com", "invalid domain character"},
        {"https://exa<mple.com", "invalid domain character"},
        {"https://exa%mple.com", "invalid domain character"},
        {"https://exa%25mple.com", "invalid domain character"},
        {"https://exa%20mple.com", "invalid domain character"},
        {"https://exa%00mple.com", "invalid domain character"},
        {"https://exa^mple.com", "invalid domain character"},
        {"https://exa|mple.com", "invalid domain character"},
        {"file://host:80/", "invalid domain character"},
        {"foo://exa mple", "invalid domain character"},
        {"foo://a<b", "invalid domain character"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.text), c.reason) << c.text;
}

TEST(UrlCheck, ArbitraryBytesNeverCrash) {
    std::string text = "https://";
    for (int byte = 0; byte < 256; ++byte) {
        text.push_back(static_cast<char>(byte));
        (void)check(text);
        (void)check(std::string(1, static_cast<char>(byte)));
    }
    EXPECT_TRUE(check(std::string("https://a\0b", 11)).has_value());
}

}  // namespace
}  // namespace tarnvik::url
