/*
 * Turns each SequencerListener call into the TMainWnd signal of the same name, so anything
 * connected to the main window hears the sequencer's news. Most calls pass their arguments through
 * unchanged. Three convert them on the way: descriptionArrived and streamOpened turn their
 * std::string arguments into QString, and mixerChanged copies its fixed 16-byte block into a
 * QByteArray. Signals are emitted on the thread that makes the listener call.
 */
#include "app/windows/main/sequencer_signals.h"

#include "app/windows/main/main_window.h"

namespace sv::app {

void SequencerSignals::currentLineChanged(int32_t line, int32_t group) {
    emit window_.currentLineChanged(line, group);
}

void SequencerSignals::playlistRefreshed() {
    emit window_.playlistRefreshed();
}

void SequencerSignals::lineChanged(int32_t line) {
    emit window_.lineChanged(line);
}

void SequencerSignals::totalsChanged() {
    emit window_.totalsChanged();
}

void SequencerSignals::beforeNewPlaylist() {
    emit window_.beforeNewPlaylist();
}

void SequencerSignals::descriptionArrived(const std::string& path, const std::string& description,
                                          int32_t timeMs) {
    emit window_.descriptionArrived(QString::fromStdString(path),
                                    QString::fromStdString(description), timeMs);
}

void SequencerSignals::streamOpened(int32_t flags, int32_t videoWidth, int32_t videoHeight,
                                    const std::string& file) {
    emit window_.streamOpened(flags, videoWidth, videoHeight, QString::fromStdString(file));
}

// The QByteArray constructor copies the 16 bytes, so receivers may keep the array after the span's
// memory is gone.
void SequencerSignals::mixerChanged(std::span<const uint8_t, 16> block) {
    emit window_.mixerChanged(
        QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
}

void SequencerSignals::masterVolumeChanged(int32_t volume, bool mute) {
    emit window_.masterVolumeChanged(volume, mute);
}

}  // namespace sv::app
