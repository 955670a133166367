#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/http_client.h"

namespace quilvane::testing {

// Serves scripted replies to downloads: each call takes the next reply (the last one
// repeats). A reply is either bytes written to the target or an error text.
inline std::string GifHead() {
  return "GIF89a";
}

class FakeHttpClient final : public HttpClient {
 public:
  struct Reply {
    std::string bytes;
    std::string errorText;         // non-empty: the download fails with this text
    std::uintmax_t padToSize = 0;  // grows the written file to this size (sparse), for huge replies
  };

  // A reply that serves `bytes`.
  static Reply Serve(std::string bytes) { return Reply{std::move(bytes), "", 0}; }
  // A reply that fails with `errorText`.
  static Reply Fail(std::string errorText) { return Reply{"", std::move(errorText), 0}; }
  // A reply whose file grows to `size` bytes.
  static Reply Huge(std::uintmax_t size) { return Reply{GifHead(), "", size}; }

  std::vector<Reply> replies;
  std::vector<std::string> requestedUrls;
  std::vector<std::filesystem::path> targets;

  std::string HttpGetText(const std::string& url) override {
    requestedUrls.push_back(url);
    return {};
  }
  void HttpSendGet(const std::string& url, RequestEnded onFinished) override {
    requestedUrls.push_back(url);
    if (onFinished) onFinished("");
  }
  void HttpDownloadFile(const std::string& url, const std::filesystem::path& target, std::string& errorText) override {
    requestedUrls.push_back(url);
    targets.push_back(target);
    const std::size_t index = std::min(requestedUrls.size(), replies.size()) - 1;
    const Reply& reply = replies.at(index);
    errorText = reply.errorText;
    std::error_code error;
    if (!errorText.empty()) {
      std::filesystem::remove(target, error);
      return;
    }
    std::ofstream(target, std::ios::binary) << reply.bytes;
    if (reply.padToSize > 0) std::filesystem::resize_file(target, reply.padToSize, error);
  }
};

// The first bytes of a GIF, which the fake renderer takes for a decodable image.
inline const std::string kGifMagic = "GIF89a";

// A GIF-looking reply of `size` bytes.
inline std::string GifBytes(std::size_t size) {
  std::string bytes = kGifMagic;
  bytes.resize(size, 'x');
  return bytes;
}

}  // namespace quilvane::testing
