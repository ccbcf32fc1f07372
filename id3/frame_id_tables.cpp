// Frame identifiers of the other tag versions and what they become in the
// v2.3 model: the three-letter v2.2 identifiers with their v2.3 names, and the
// v2.4 frames that v2.3 writes differently or not at all.
//
// Rules kept here:
// - A v2.2 frame is kept only under a v2.3 identifier: v2.3 has no room for a
//   three-letter one. The table holds the v2.2 frames and the three-letter forms
//   of the sort and compilation frames that taggers write into v2.2 tags.
// - A v2.4 frame not listed here keeps its own identifier; v2.3 carries unknown
//   frames, so nothing is lost by not knowing them.
#include <algorithm>
#include <array>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

struct IdPair {
    std::string_view v22;
    std::string_view v23;
};

// Sorted by the v2.2 identifier.
constexpr std::array kV22Ids = {
    IdPair{"BUF", "RBUF"}, IdPair{"CNT", "PCNT"}, IdPair{"COM", "COMM"}, IdPair{"CRA", "AENC"},
    IdPair{"EQU", "EQUA"}, IdPair{"ETC", "ETCO"}, IdPair{"GEO", "GEOB"}, IdPair{"IPL", "IPLS"},
    IdPair{"LNK", "LINK"}, IdPair{"MCI", "MCDI"}, IdPair{"MLL", "MLLT"}, IdPair{"PIC", "APIC"},
    IdPair{"POP", "POPM"}, IdPair{"REV", "RVRB"}, IdPair{"RVA", "RVAD"}, IdPair{"SLT", "SYLT"},
    IdPair{"STC", "SYTC"}, IdPair{"TAL", "TALB"}, IdPair{"TBP", "TBPM"}, IdPair{"TCM", "TCOM"},
    IdPair{"TCO", "TCON"}, IdPair{"TCP", "TCMP"}, IdPair{"TCR", "TCOP"}, IdPair{"TDA", "TDAT"},
    IdPair{"TDY", "TDLY"}, IdPair{"TEN", "TENC"}, IdPair{"TFT", "TFLT"}, IdPair{"TIM", "TIME"},
    IdPair{"TKE", "TKEY"}, IdPair{"TLA", "TLAN"}, IdPair{"TLE", "TLEN"}, IdPair{"TMT", "TMED"},
    IdPair{"TOA", "TOPE"}, IdPair{"TOF", "TOFN"}, IdPair{"TOL", "TOLY"}, IdPair{"TOR", "TORY"},
    IdPair{"TOT", "TOAL"}, IdPair{"TP1", "TPE1"}, IdPair{"TP2", "TPE2"}, IdPair{"TP3", "TPE3"},
    IdPair{"TP4", "TPE4"}, IdPair{"TPA", "TPOS"}, IdPair{"TPB", "TPUB"}, IdPair{"TRC", "TSRC"},
    IdPair{"TRD", "TRDA"}, IdPair{"TRK", "TRCK"}, IdPair{"TS2", "TSO2"}, IdPair{"TSA", "TSOA"},
    IdPair{"TSC", "TSOC"}, IdPair{"TSI", "TSIZ"}, IdPair{"TSP", "TSOP"}, IdPair{"TSS", "TSSE"},
    IdPair{"TST", "TSOT"}, IdPair{"TT1", "TIT1"}, IdPair{"TT2", "TIT2"}, IdPair{"TT3", "TIT3"},
    IdPair{"TXT", "TEXT"}, IdPair{"TXX", "TXXX"}, IdPair{"TYE", "TYER"}, IdPair{"UFI", "UFID"},
    IdPair{"ULT", "USLT"}, IdPair{"WAF", "WOAF"}, IdPair{"WAR", "WOAR"}, IdPair{"WAS", "WOAS"},
    IdPair{"WCM", "WCOM"}, IdPair{"WCP", "WCOP"}, IdPair{"WPB", "WPUB"}, IdPair{"WXX", "WXXX"},
};

static_assert(std::is_sorted(kV22Ids.begin(), kV22Ids.end(),
                             [](const IdPair& a, const IdPair& b) { return a.v22 < b.v22; }));

struct V24Entry {
    std::string_view id;
    V24Fate fate;
};

constexpr std::array kV24Fates = {
    V24Entry{"TDRC", V24Fate::toDate},   V24Entry{"TDOR", V24Fate::toYear},
    V24Entry{"TIPL", V24Fate::toPeople}, V24Entry{"TMCL", V24Fate::toPeople},
    V24Entry{"SEEK", V24Fate::dropped},
};

}  // namespace

std::string_view v23IdOfV22Frame(std::string_view v22Id) {
    const auto found =
        std::lower_bound(kV22Ids.begin(), kV22Ids.end(), v22Id,
                         [](const IdPair& pair, std::string_view id) { return pair.v22 < id; });
    return found != kV22Ids.end() && found->v22 == v22Id ? found->v23 : std::string_view();
}

V24Fate v24FrameFate(std::string_view id) {
    for (const V24Entry& entry : kV24Fates)
        if (entry.id == id) return entry.fate;
    return V24Fate::kept;
}

}  // namespace sv::id3
