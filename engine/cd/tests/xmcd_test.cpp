// The xmcd text of a record and the record read from any xmcd text: our own
// files round trip exactly, files of other programs read as they always did,
// and nothing a file holds overruns what a record can keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/cd/internal.h"
#include "engine/cd/tests/cd_database_fixture.h"

namespace sv::engine::cd {
namespace {

// Splits on CR LF only; bytes after the last CR LF fail the expectation and are left out, so an
// empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each match moves start past both bytes: "a\r\nb\r\n" gives "a" and "b" and leaves start at
    // 6, the text's size.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

// Hands back what follows the prefix, so for "EXTD=" the sizes measured are those of the pieces
// alone, without the key.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text))
        if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
    return found;
}

// The database tests' disc with a revision of its own and no extended text.
DiscRecord threeTracks() {
    // Revision 4 makes the written text show 5, since the writer writes one more; with no extended
    // disc text the writer emits no EXTD line at all.
    DiscRecord record = CdDatabaseTest::threeTracks();
    record.revision = 4;
    record.extendedDiscText.clear();
    return record;
}

// What a record is after a save and a read: the revision one higher.
DiscRecord saved(DiscRecord record) {
    // The writer always writes kSubmittedVia whatever the record holds, so that is what the reader
    // brings back.
    record.revision += 1;
    record.submittedVia = kSubmittedVia;
    return record;
}

TEST(Xmcd, WritesTheLinesInTheirOrderAndReadsThemBack) {
    const DiscRecord record = threeTracks();
    const std::string text = xmcdText(record);
    // The empty third title still gets its "TTITLE2=" line; the reader skips empty values, so the
    // track title stays empty on the way back.
    EXPECT_EQ(linesOf(text), (std::vector<std::string>{
                                 "# xmcd",
                                 "#",
                                 "# Track frame offsets:",
                                 "# 150",
                                 "# 18000",
                                 "# 33000",
                                 "#",
                                 "# Leadout: 45000",
                                 "# Disc length: 600 seconds",
                                 "# MCI ID: 2b3c4d5e6f",
                                 "#",
                                 "# Revision: 5",
                                 "# Submitted via: Sonvel_CDDB_Engine 1.0alpha",
                                 "#",
                                 "DISCID=1a2b3c03",
                                 "DTITLE=A / B",
                                 "TTITLE0=x",
                                 "TTITLE1=y",
                                 "TTITLE2=",
                                 "PLAYORDER=2,0,1",
                             }));
    // The reader has no DISCID branch; the id comes from the argument, which is why the record's
    // own id is passed.
    EXPECT_EQ(parseXmcd(text, record.discId), saved(record));
}

TEST(Xmcd, EveryFieldRoundTrips) {
    DiscRecord record;
    record.discId = 0xff00ff00;
    record.ensureTracks(kMaxTracks);
    for (int32_t t = 0; t < kMaxTracks; ++t) {
        record.trackOffsets[size_t(t)] = 150 + t * 1000;
        // Multi-byte characters of two, three and four bytes test that cuts keep whole characters.
        record.trackTitles[size_t(t)] = "Trück " + std::to_string(t) + " — ☃ 𝄞";
        if (t % 3 == 0)
            record.extendedTrackTexts[size_t(t)] =
                "line one\nline\ttwo\r\nC:\\music\\" + std::to_string(t) + "\\\\ end\\";
    }
    record.leadOut = 150 + kMaxTracks * 1000 + 75;
    record.discLengthSeconds = record.leadOut / 75;
    record.revision = 41;
    record.submittedVia = kSubmittedVia;
    record.mediaIdentity = "fedcba987654321";
    record.discTitle = "Änderung / Große Öffnung = Beste";  // an '=' in a value stays
    record.extendedDiscText = " starts blank, \\n is no line feed,\tand\x01odd bytes stay";
    record.playOrder.assign(kMaxTracks, 0);
    // A full-length reversed order, from kMaxTracks - 1 down to 0, fills the play order to its
    // cap.
    for (int32_t i = 0; i < kMaxTracks; ++i) record.playOrder[size_t(i)] = kMaxTracks - 1 - i;
    const std::string text = xmcdText(record);
    EXPECT_EQ(parseXmcd(text, record.discId), saved(record));
    // Line feeds, tabs and CRs inside texts travel escaped, never raw.
    for (const std::string& line : linesOf(text)) {
        EXPECT_EQ(line.find_first_of("\n\r\t"), std::string::npos) << line;
    }
}

TEST(Xmcd, LongTextsSurviveWhereverTheLineBreaksFall) {
    // Blanks, escapes and multi-byte characters at and around every place
    // where a 61-byte piece could end.
    std::vector<std::string> texts;
    // Positions 50 to 129 put each inset across the ends of the first and second 61-byte pieces
    // (61 and 122).
    for (size_t at = 50; at < 130; ++at) {
        for (const std::string& inset :
             {std::string(" "), std::string("   "), std::string("\\"), std::string("\n"),
              std::string("é"), std::string("€ "), std::string(" \t "), std::string(70, ' ')}) {
            std::string text(140, 'a');
            text.insert(at, inset);
            texts.push_back(text);
        }
    }
    // Only the first of the 200 blanks is escaped; the rest of the run stays together up to the
    // "x".
    texts.push_back(std::string(200, ' ') + "x");
    texts.push_back(" x");
    texts.push_back(" x" + std::string(70, ' ') + "y");  // the escaped first blank ends a piece
    // NUL bytes are blanks to the reader just as spaces are, so they follow the same cutting rule.
    texts.push_back(" x" + std::string(70, '\0') + "y");
    // A lone backslash is written as "\\" and read back as one.
    texts.push_back("\\");
    for (const std::string& text : texts) {
        DiscRecord record;
        record.ensureTracks(1);
        record.extendedDiscText = text;
        record.extendedTrackTexts[0] = text;
        const std::string file = xmcdText(record);
        const DiscRecord back = parseXmcd(file, 0);
        ASSERT_EQ(back.extendedDiscText, text) << file;
        ASSERT_EQ(back.extendedTrackTexts[0], text) << file;
        // Lines stay within 61 bytes unless a run of blanks needs more.
        const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
        // The length check is made only when no two blanks are adjacent; a "\n" inset also counts
        // as blank here and merely skips the check.
        if (std::adjacent_find(text.begin(), text.end(), [&](char a, char b) {
                return blank(a) && blank(b);
            }) == text.end()) {
            for (const std::string& piece : linesStartingWith(file, "EXTD="))
                EXPECT_LE(piece.size(), 61u) << piece;
        }
    }
}

TEST(Xmcd, PiecesOfSixtyOneBytes) {
    struct Case {
        size_t length;
        std::vector<size_t> pieces;
    };
    // 130 bytes give 61 + 61 + 8; exactly 61 gives one full piece plus the empty line the writer
    // adds after it; an empty text gives no EXTD line.
    for (const Case& c : {Case{130, {61, 61, 8}}, Case{61, {61, 0}}, Case{0, {}}}) {
        DiscRecord record;
        record.extendedDiscText = std::string(c.length, 'e');
        std::vector<size_t> sizes;
        for (const std::string& piece : linesStartingWith(xmcdText(record), "EXTD="))
            sizes.push_back(piece.size());
        EXPECT_EQ(sizes, c.pieces) << c.length;
    }
    // A blank at the end of a whole text cannot survive a reader's trimming
    // and is not written; everything before it is kept.
    DiscRecord record;
    record.extendedDiscText = "trailing  ";
    // The writer drops the two trailing spaces before escaping, so the reader's trimming has
    // nothing to lose.
    EXPECT_EQ(parseXmcd(xmcdText(record), 0).extendedDiscText, "trailing");
}

// A file as other programs of the CD database family write it: ISO-8859-1,
// tabs and odd spacing, titles split over lines, no lead-out.
TEST(Xmcd, ReadsForeignFiles) {
    // The bare "#" after 44015 is not a number and ends the offset list, so 99999 is ignored and
    // there are three offsets; "Processed by" is no known comment and is skipped.
    const std::string file =
        "# xmcd CD database file\n"
        "# Copyright (C) 2001 somebody\n"
        "#\n"
        "#   Track frame offsets:  \n"
        "#\t150\n"
        "#       21077\n"
        "#  +44015\n"
        "#\n"
        "#\t99999\n"
        "# Disc length: 2498 seconds\n"
        "#\n"
        "# Revision: 7\n"
        "# Processed by: some database server 1.5\n"
        "# Submitted via: ExampleRipper 2.0 \n"
        "#\n"
        "DISCID=8a09b40b\n"
        "DTITLE=Caf\xe9 Ol\xe9 / R\xeave - first half\n"
        "DTITLE=Caf\xe9 Ol\xe9 / R\xeave\n"
        "DYEAR=1994\n"
        "DGENRE=Rock\n"
        "TTITLE0=Primero\n"
        "  ttitle 1 = Segundo   \n"
        "TTITLE2=Ni\xf1o Tres\n"
        "EXTD= YEAR: 1994\\nFirst \n"
        "EXTD=line\\tmore\\x\n"
        "EXTT1=A \\\\ \n"
        "EXTT1=B\n"
        "PLAYORDER=2, 0,x,1\n"
        "garbage without an equals sign\n";
    const DiscRecord record = parseXmcd(file, 0x8a09b40b);
    EXPECT_EQ(record.discId, 0x8a09b40bu);
    EXPECT_EQ(record.trackCount, 3);
    EXPECT_EQ(record.trackOffsets, (std::vector<int32_t>{150, 21077, 44015}));
    EXPECT_EQ(record.discLengthSeconds, 2498);
    // No "Leadout:" line, so the lead-out is 2498 * 75 = 187350 frames.
    EXPECT_EQ(record.leadOut, 2498 * 75);  // from the length when the file has no lead-out
    EXPECT_EQ(record.revision, 7);
    EXPECT_EQ(record.submittedVia, "ExampleRipper 2.0");
    // The reader unescapes nothing in titles; the ISO-8859-1 bytes become UTF-8 through the
    // Windows-1252 conversion.
    EXPECT_EQ(record.discTitle, "Café Olé / Rêve");  // the last DTITLE wins
    EXPECT_EQ(record.trackTitles, (std::vector<std::string>{"Primero", "Segundo", "Niño Tres"}));
    // The two trimmed EXTD values are joined into "YEAR: 1994\nFirstline\tmore\x" and then
    // unescaped, where "\x" reads as "x".
    EXPECT_EQ(record.extendedDiscText, "YEAR: 1994\nFirstline\tmorex");
    EXPECT_EQ(record.extendedTrackTexts[1], "A \\B");
    // "x" does not parse and reads as 0, while " 0" parses after trimming.
    EXPECT_EQ(record.playOrder, (std::vector<int32_t>{2, 0, 0, 1}));
    EXPECT_EQ(record.mediaIdentity, "");
    // The last track runs to the derived lead-out: (187350 - 44015) * 1000 / 75 ms.
    EXPECT_EQ(record.trackLengthMs(2), (2498 * 75 - 44015) * 1000 / 75);
}

TEST(Xmcd, WhatARecordCannotHoldIsDropped) {
    std::string file = "# Track frame offsets:\n";
    // Three hundred offsets are listed; only the first kMaxTracks are kept, the last being 150 +
    // kMaxTracks - 1.
    for (int i = 0; i < 300; ++i) file += "# " + std::to_string(150 + i) + "\n";
    file += "#\n";
    // "TTITLE256", "TTITLE-1" and the index too big for int32 are dropped; "TTITLE" and "TTITLEx"
    // have no digits and land on track 0, the later one winning.
    file += "TTITLE256=too far\nTTITLE-1=before\nEXTT99999999999=huge\nTTITLE=no number\n";
    file += "TTITLEx=not a number\nTTITLE255=last\n";
    file += "TTITLE3=" + std::string(254, 't') + "€ and more\n";  // '€' straddles 255
    // The cut ends on the space, which cutText then trims away.
    file += "DTITLE=" + std::string(78, 'd') + " x\n";            // a cut that ends blank
    file += "# MCI ID: 0123456789abcdef0123\n";
    file += "# Submitted via: " + std::string(100, 's') + "\n";
    file += "PLAYORDER=";
    // The list ends in a comma and holds more entries than the cap; reading stops at kMaxTracks
    // entries.
    for (int i = 0; i < 300; ++i) file += std::to_string(i) + ",";
    // Without a final line feed the last line is still read, and unescape keeps a backslash that
    // ends the text.
    file += "\nEXTD=ends in a lone backslash \\";
    const DiscRecord record = parseXmcd(file, 1);
    EXPECT_EQ(record.trackCount, kMaxTracks);
    ASSERT_EQ(record.trackOffsets.size(), size_t(kMaxTracks));
    EXPECT_EQ(record.trackOffsets.back(), 150 + kMaxTracks - 1);
    EXPECT_EQ(record.trackTitles[0], "not a number");  // as the format always read it
    EXPECT_EQ(record.trackTitles[255], "last");
    EXPECT_EQ(record.trackTitles[3], std::string(254, 't'));
    EXPECT_EQ(record.discTitle, std::string(78, 'd'));
    EXPECT_EQ(record.mediaIdentity, "0123456789abcde");
    EXPECT_EQ(record.submittedVia, std::string(79, 's'));
    EXPECT_EQ(record.playOrder.size(), size_t(kMaxTracks));
    EXPECT_EQ(record.extendedDiscText, "ends in a lone backslash \\");
    for (const std::string& title : record.trackTitles) EXPECT_LE(title.size(), kTitleMax);
    // 'é' straddles byte 79.
    EXPECT_EQ(parseXmcd("DTITLE=" + std::string(78, 'd') + "é tail", 1).discTitle,
              std::string(78, 'd'));
}

TEST(Xmcd, EmptyAndHostileTextsGiveEmptyRecords) {
    // NULs are trimmed as blanks, "=" lines have empty values, bare "#" lines match no comment,
    // and backslashes alone have no '=' to make a key.
    for (const std::string& text : {std::string(), std::string("\0\0\0", 3), std::string("=\n=\n"),
                                    std::string("#\n#\n"), std::string("\\\\\\")}) {
        const DiscRecord record = parseXmcd(text, 9);
        EXPECT_EQ(record.discId, 9u);
        EXPECT_EQ(record.trackCount, 0);
        EXPECT_TRUE(record.discTitle.empty());
    }
}

TEST(DiscRecord, TrackLengthsAndTheFileName) {
    DiscRecord record;
    record.ensureTracks(2);
    record.trackOffsets = {150, 13500};
    record.leadOut = 22500;
    // 13350 frames at 75 per second give 178000 ms; the last track runs to the lead-out, 9000
    // frames or 120000 ms.
    EXPECT_EQ(record.trackLengthMs(0), (13500 - 150) * 1000 / 75);
    EXPECT_EQ(record.trackLengthMs(1), (22500 - 13500) * 1000 / 75);
    for (int32_t outside : {-1, 2, 256}) EXPECT_EQ(record.trackLengthMs(outside), 0);
    // The first track now ends before it starts, and a negative length reads as 0.
    record.trackOffsets[1] = 100;  // a track that ends before it starts
    EXPECT_EQ(record.trackLengthMs(0), 0);
    record.ensureTracks(1);  // never shrinks
    EXPECT_EQ(record.trackCount, 2);
    // Growing is capped at kMaxTracks, and the title list grows with the count.
    record.ensureTracks(1000);
    EXPECT_EQ(record.trackCount, kMaxTracks);
    EXPECT_EQ(record.trackTitles.size(), size_t(kMaxTracks));
    // The file name is the id as eight lowercase hex digits with leading zeros, plus ".cdb".
    EXPECT_TRUE(discRecordPath(0xab).ends_with("/000000ab.cdb")) << discRecordPath(0xab);
}

}  // namespace
}  // namespace sv::engine::cd
