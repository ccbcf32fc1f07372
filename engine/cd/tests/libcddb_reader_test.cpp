// Our files as an independent reader of the format sees them: libcddb reads a
// disc from its local cache, <cache>/<category>/<disc id>, and we put our file
// there.
#include <cddb/cddb.h>

#include <filesystem>
#include <memory>

#include "engine/cd/tests/cd_database_fixture.h"

namespace sv::engine::cd {
namespace {

namespace fs = std::filesystem;

using LibcddbReader = CdDatabaseTest;

TEST_F(LibcddbReader, ReadsOurFile) {
    DiscRecord record;
    record.discId = 0x2a0bc405;
    record.ensureTracks(5);
    record.trackOffsets = {150, 20000, 41000, 60500, 80000};
    record.leadOut = 100000;
    // Integer division: 100000 / 75 gives 1333 seconds.
    record.discLengthSeconds = record.leadOut / 75;
    record.mediaIdentity = "abc123";
    record.discTitle = "Some Artist / Their Album";
    // The empty fourth title may come back as null or as empty, so both are compared as "".
    record.trackTitles = {"Intro", "Straße", "Three = 3", "", "Ende"};
    // Newline, tab, backslash and long runs of text test both the escaping and how the pieces are
    // joined on reading.
    record.extendedDiscText = "Recorded live.\nSecond line,\ttabbed, with a \\ backslash. " +
                              std::string(150, 'x') + " and words   spaced   out " +
                              std::string(80, 'y');
    record.extendedTrackTexts[1] = "Über eine Straße";
    ASSERT_TRUE(writeDiscRecord(record));
    fs::create_directories(dir.file("cache/misc"));
    // libcddb's cache layout is <cache>/<category>/<disc id as hex>, so the file is copied into
    // "misc".
    fs::copy_file(discRecordPath(record.discId), dir.file("cache/misc/2a0bc405"));

    libcddb_init();
    // Only critical messages are logged, which keeps libcddb quiet during the test.
    cddb_log_set_level(CDDB_LOG_CRITICAL);
    std::unique_ptr<cddb_conn_t, void (*)(cddb_conn_t*)> connection(cddb_new(), cddb_destroy);
    ASSERT_TRUE(connection);
    // Reads come from the cache only, with no network lookup.
    cddb_cache_only(connection.get());
    ASSERT_TRUE(cddb_cache_set_dir(connection.get(), dir.file("cache").c_str()));
    // Texts come back as UTF-8, so "Straße" and "Über" compare as written.
    cddb_set_charset(connection.get(), "UTF-8");
    std::unique_ptr<cddb_disc_t, void (*)(cddb_disc_t*)> disc(cddb_disc_new(), cddb_disc_destroy);
    cddb_disc_set_category_str(disc.get(), "misc");
    cddb_disc_set_discid(disc.get(), record.discId);
    // cddb_read returns 1 on success. On any other result, libcddb's own error text is printed.
    ASSERT_EQ(cddb_read(connection.get(), disc.get()), 1)
        << cddb_error_str(cddb_errno(connection.get()));

    // libcddb splits the title at " / " into artist and title.
    EXPECT_STREQ(cddb_disc_get_artist(disc.get()), "Some Artist");
    EXPECT_STREQ(cddb_disc_get_title(disc.get()), "Their Album");
    EXPECT_EQ(cddb_disc_get_length(disc.get()), unsigned(record.discLengthSeconds));
    // Written once, so the revision is 1.
    EXPECT_EQ(cddb_disc_get_revision(disc.get()), 1u);
    // libcddb joins the pieces and leaves the escapes as they are in the file.
    std::string escaped;
    for (char c : record.extendedDiscText)
        escaped += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\\' ? "\\\\" : std::string(1, c);
    EXPECT_EQ(cddb_disc_get_ext_data(disc.get()), escaped);
    ASSERT_EQ(cddb_disc_get_track_count(disc.get()), 5);
    for (int t = 0; t < 5; ++t) {
        cddb_track_t* track = cddb_disc_get_track(disc.get(), t);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(cddb_track_get_frame_offset(track), record.trackOffsets[size_t(t)]) << t;
        const char* title = cddb_track_get_title(track);
        EXPECT_EQ(std::string(title ? title : ""), record.trackTitles[size_t(t)]) << t;
    }
    const char* extended = cddb_track_get_ext_data(cddb_disc_get_track(disc.get(), 1));
    EXPECT_STREQ(extended, "Über eine Straße");
    // The library is shut down after use, pairing libcddb_init above.
    libcddb_shutdown();
}

}  // namespace
}  // namespace sv::engine::cd
