// The one collation of sorting and finding: ICU's collator for the user's
// locale, then the lower-cased bytes (lowered_text.cpp) for what the collator
// holds equal. Sort keys hold both as bytes, so sorting compares bytes;
// plFind compares a name with its query through the same collator, which
// ICU guarantees orders texts as their sort keys do.
//
// Settings, and why:
// - Secondary strength: letters and accents count, case does not ("dave" and
//   "Dave" sort together, "eclair" before "éclair" before "Edith"), as the
//   users of a player expect and as finding a name without regard to case
//   needs. Tertiary strength would order "a" before "A" and split one name's
//   lines by the case of each. The lowered bytes after the collator's key
//   make the order total and deterministic: two names compare equal only
//   when they are equal without regard to case, also when the collator holds
//   more texts equal (ignorable characters, bytes that are not UTF-8).
// - Digits and punctuation as the locale has them (ICU's defaults): digits
//   compare as text, as the track key's decimal text always has ("10" before
//   "2"), and hyphens and spaces are not ignored, so "a-b", "a b" and "ab"
//   stay three names.
// - Bytes that are not UTF-8 become U+FFFD the same way for keys and for
//   comparisons (ICU's one rule of maximal subparts).
//
// Locks and threads: a Collation is built once per locale and never changes
// nor dies (a sort may still use it after a switch); ICU collators are safe
// for concurrent use through their const functions, which is all that is
// used after construction. Collations::mutex_ guards only the map of built
// collations; the current one is an atomic pointer.
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/ustring.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/playlist/internal.h"
#include "platform/debug_output.h"
#include "platform/immortal.h"
#include "platform/mutex.h"
#include "platform/text.h"

namespace sv::engine {

class Collation {
  public:
    explicit Collation(const std::string& locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
        if (U_SUCCESS(status) && collator_) collator_->setStrength(icu::Collator::SECONDARY);
        if (U_FAILURE(status)) collator_.reset();
        // Without ICU's data every text is equal to the collator and the
        // lowered bytes alone order names.
        if (!collator_) debugLinef("playlist: no collator for \"%s\"", locale.c_str());
    }

    // Appends the sort key of `text` with its terminating zero: the zero is
    // below every byte of a key, so keys and what follows them compare as
    // the texts do. `key` is room the key is made in, kept between calls.
    void appendSortKey(std::string& out, std::u16string_view text,
                       std::vector<uint8_t>& key) const {
        if (!collator_) return;
        for (;;) {
            const int32_t needed =
                collator_->getSortKey(text.data(), static_cast<int32_t>(text.size()), key.data(),
                                      static_cast<int32_t>(key.size()));
            if (needed <= 0) return;
            if (size_t(needed) <= key.size()) {
                out.append(reinterpret_cast<const char*>(key.data()), size_t(needed));
                return;
            }
            key.resize(size_t(needed));
        }
    }

    // ICU reads bytes that are not UTF-8 as U+FFFD as u_strFromUTF8WithSub
    // does (maximal subparts), so this orders texts as their keys do.
    int compare(std::string_view a, std::string_view b) const {
        if (!collator_) return 0;
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order = collator_->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        return U_SUCCESS(status) ? int(order) : 0;
    }

  private:
    std::unique_ptr<icu::Collator> collator_;
};

namespace {

// The collations built so far and the one in use.
class Collations {
  public:
    Collations() { use(userCollationLocale()); }

    const Collation& current() const { return *current_.load(std::memory_order_acquire); }

    void use(const std::string& locale) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        std::unique_ptr<Collation>& collation = built_[locale];
        if (!collation) collation = std::make_unique<Collation>(locale);
        current_.store(collation.get(), std::memory_order_release);
    }

  private:
    Mutex mutex_;
    // Never shrinks: a sort that began before a switch keeps its collation.
    std::map<std::string, std::unique_ptr<Collation>> built_ GUARDED_BY(mutex_);
    std::atomic<const Collation*> current_{nullptr};
};

Collations& collations() {
    static Immortal<Collations> shared;  // any thread may sort or find
    return *shared;
}

// `text` as UTF-16 after what `out` holds.
void appendUtf16(std::u16string& out, std::string_view text) {
    const size_t start = out.size();
    // UTF-8 never takes fewer code units in UTF-16; each byte that is not
    // UTF-8 becomes one U+FFFD.
    out.resize(start + text.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data() + start, static_cast<int32_t>(text.size()), &length,
                         text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(start + (U_SUCCESS(status) ? size_t(length) : 0));
}

}  // namespace

std::string icuLocaleOf(std::string_view posixName) {
    const std::string_view base = posixName.substr(0, posixName.find_first_of(".@"));
    if (base == "C" || base == "POSIX") return {};
    return std::string(base);
}

std::string userCollationLocale() {
    // The program sets its locale from the environment at start; a library
    // used by a program that did not still follows the user's variables.
    if (const char* current = std::setlocale(LC_COLLATE, nullptr)) {
        std::string locale = icuLocaleOf(current);
        if (!locale.empty()) return locale;
    }
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return icuLocaleOf(value);
    }
    return {};
}

const Collation& currentCollation() {
    return collations().current();
}

void setCollationLocale(const std::string& icuLocale) {
    collations().use(icuLocale);
}

void appendCollationKey(const Collation& collation, std::string& out, std::string_view prefix,
                        std::string_view text, CollationScratch& scratch) {
    scratch.utf16.clear();
    appendUtf16(scratch.utf16, prefix);
    appendUtf16(scratch.utf16, text);
    collation.appendSortKey(out, scratch.utf16, scratch.key);
    appendLowered(out, prefix);
    appendLowered(out, text);
}

CollatedQuery::CollatedQuery(std::string_view query)
    : collation_(currentCollation()), query_(query), lowered_(lowerCase(query)) {}

int CollatedQuery::compare(std::string_view text) const {
    if (const int order = collation_.compare(text, query_)) return order;
    return compareLowered(text, lowered_);
}

}  // namespace sv::engine
