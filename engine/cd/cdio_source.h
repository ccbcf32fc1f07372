// Opening a CD source through libcdio: a device node, or an image file chosen
// by its extension (".cue", ".bin", ".toc"). Every open goes through here, so
// libcdio is set up once for the process before its first use: its drivers
// are registered and its log handler replaced (libcdio's own handler ends the
// process on an error message, which a malformed cue sheet is enough to log).
#pragma once

#include <cdio/cdio.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/cd/table_of_contents.h"

namespace sv::engine::cd {

struct CdioClose {
    void operator()(CdIo_t* cdio) const noexcept { cdio_destroy(cdio); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioClose>;

enum class SourceKind { Device, Image };

SourceKind sourceKind(const std::string& source);

// Null when the source cannot be opened (missing file, malformed image, no
// device there).
CdioHandle openCdSource(const std::string& source);

// The table of contents of the disc behind an open handle (see
// readTableOfContents).
std::optional<TableOfContents> tableOfContentsOf(CdIo_t* cdio);

// Sets libcdio up; openCdSource calls it, and so does anyone who calls
// libcdio without a handle.
void prepareLibcdio();

}  // namespace sv::engine::cd
