// What the CD stack finds: the system's drives, the configured images and
// the table of contents of the disc in a source. Positions are turned from
// libcdio's logical sector numbers into absolute frames (lead-in included)
// here and nowhere else.
#include <cdio/cdio.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cd/cdio_source.h"
#include "engine/cd/internal.h"
#include "engine/runtime/config.h"

namespace sv::engine::cd {

namespace {

// Longer than configString's buffer: several image paths fit.
constexpr size_t kImageListMax = 32 * 1024;

struct DeviceListFree {
    void operator()(char** list) const noexcept { cdio_free_device_list(list); }
};

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

std::vector<std::string> systemCdDevices() {
    prepareLibcdio();
    std::vector<std::string> devices;
    std::unique_ptr<char*, DeviceListFree> list(cdio_get_devices(DRIVER_DEVICE));
    for (char** entry = list.get(); entry && *entry; ++entry) {
        const std::string device = *entry;
        // "/dev/cdrom" is usually a link to "/dev/sr0": one drive, one letter.
        bool known = false;
        for (const std::string& other : devices) known = known || sameFile(device, other);
        if (!known) devices.push_back(device);
    }
    return devices;
}

std::vector<std::string> configuredCdImages() {
    std::vector<std::string> images;
    const std::string list = readConfigText("cdImages", kImageListMax).value_or("");
    for (size_t begin = 0; begin <= list.size();) {
        size_t end = list.find('|', begin);
        if (end == std::string::npos) end = list.size();
        std::string_view image(list.data() + begin, end - begin);
        while (!image.empty() && image.front() == ' ') image.remove_prefix(1);
        while (!image.empty() && image.back() == ' ') image.remove_suffix(1);
        if (!image.empty()) images.emplace_back(image);
        begin = end + 1;
    }
    return images;
}

std::optional<TableOfContents> readTableOfContents(const std::string& source) {
    CdioHandle cdio = openCdSource(source);
    if (!cdio) return std::nullopt;
    const track_t first = cdio_get_first_track_num(cdio.get());
    const track_t count = cdio_get_num_tracks(cdio.get());
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 ||
        count > kMaxTracks)
        return std::nullopt;
    TableOfContents toc;
    for (int track = first; track < first + count; ++track) {
        const lsn_t start = cdio_get_track_lsn(cdio.get(), static_cast<track_t>(track));
        // Starts only grow: anything else is not a disc we can describe.
        if (start == CDIO_INVALID_LSN || start < 0 ||
            (!toc.trackStarts.empty() && start + kLeadInFrames <= toc.trackStarts.back()))
            return std::nullopt;
        toc.trackStarts.push_back(start + kLeadInFrames);
        toc.audioTracks.push_back(cdio_get_track_format(cdio.get(), static_cast<track_t>(track)) ==
                                  TRACK_FORMAT_AUDIO);
    }
    const lsn_t leadOut = cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN || leadOut + kLeadInFrames <= toc.trackStarts.back())
        return std::nullopt;
    toc.leadOut = leadOut + kLeadInFrames;
    return toc;
}

}  // namespace sv::engine::cd
