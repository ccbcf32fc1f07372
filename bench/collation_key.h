// The playlist's collation as one bytewise key per text, for the reference
// runs of the benchmarks: the collator's sort key at secondary strength
// (its terminating zero included), then the lower-cased text. Sorting and
// searching the keys bytewise orders texts as the playlist model does.
#pragma once

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace sv::bench {

class CollationKeyOf {
  public:
    explicit CollationKeyOf(const char* locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale(locale), status));
        collator_->setStrength(icu::Collator::SECONDARY);
    }

    std::string operator()(std::string_view text) {
        const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        int32_t size =
            collator_->getSortKey(utf16, buffer_.data(), static_cast<int32_t>(buffer_.size()));
        if (size_t(size) > buffer_.size()) {
            buffer_.resize(size_t(size));
            size = collator_->getSortKey(utf16, buffer_.data(), size);
        }
        std::string key(reinterpret_cast<const char*>(buffer_.data()), size_t(size));
        return key += sv::lowerCase(text);
    }

  private:
    std::unique_ptr<icu::Collator> collator_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(512);
};

}  // namespace sv::bench
