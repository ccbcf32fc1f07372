// What the CD stack finds: the system's drives, the configured images and
// the table of contents of the disc in a source. Positions are turned from
// libcdio's logical sector numbers into absolute frames (lead-in included)
// here and nowhere else.
#include <cdio/cdio.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The kernel lists every optical drive (SATA, SCSI, USB) as a block device
// "srN"; reading that list costs one folder read, where libcdio's probe
// tries dozens of device names and reads fstab and mtab at every start.
std::optional<std::vector<std::string>> kernelCdDevices() {
    std::error_code error;
    std::vector<std::pair<int, std::string>> found;
    constexpr size_t kMaxDigits = 6;
    for (std::filesystem::directory_iterator it("/sys/block", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string number = name.starts_with("sr") ? name.substr(2) : std::string();
        if (number.empty() || number.size() > kMaxDigits ||
            number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        found.emplace_back(std::stoi(number), "/dev/" + name);
    }
    if (error) return std::nullopt;
    std::sort(found.begin(), found.end());
    std::vector<std::string> devices;
    for (auto& [number, device] : found) devices.push_back(std::move(device));
    return devices;
}

std::vector<std::string> libcdioCdDevices() {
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

}  // namespace

std::vector<std::string> systemCdDevices() {
    if (std::optional<std::vector<std::string>> devices = kernelCdDevices()) return *devices;
    return libcdioCdDevices();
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
    const CdioHandle cdio = openCdSource(source);
    return cdio ? tableOfContentsOf(cdio.get()) : std::nullopt;
}

std::optional<TableOfContents> tableOfContentsOf(CdIo_t* cdio) {
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 ||
        count > kMaxTracks)
        return std::nullopt;
    TableOfContents toc;
    for (int track = first; track < first + count; ++track) {
        const lsn_t start = cdio_get_track_lsn(cdio, static_cast<track_t>(track));
        // Starts only grow: anything else is not a disc we can describe.
        if (start == CDIO_INVALID_LSN || start < 0 ||
            (!toc.trackStarts.empty() && start + kLeadInFrames <= toc.trackStarts.back()))
            return std::nullopt;
        toc.trackStarts.push_back(start + kLeadInFrames);
        toc.audioTracks.push_back(cdio_get_track_format(cdio, static_cast<track_t>(track)) ==
                                  TRACK_FORMAT_AUDIO);
    }
    const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN || leadOut + kLeadInFrames <= toc.trackStarts.back())
        return std::nullopt;
    toc.leadOut = leadOut + kLeadInFrames;
    return toc;
}

}  // namespace sv::engine::cd
