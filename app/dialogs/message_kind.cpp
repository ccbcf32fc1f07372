/*
 * Maps a message kind to its picture and to a sound name. Both functions cover the same four
 * kinds, and any other kind gets a null pixmap or an empty name.
 */
#include "app/dialogs/message_kind.h"

#include "app/controls/control_pictures.h"

namespace sv::dialogs {

QPixmap messagePicture(int kind) {
    const controls::ControlPictures& pictures = controls::controlPictures();
    switch (kind) {
        case kMessageWarning:
            return pictures.exclam;
        case kMessageError:
            return pictures.error;
        case kMessageInformation:
            return pictures.info;
        case kMessageConfirmation:
            return pictures.confirm;
        // A null pixmap leaves the picture area empty wherever it is set.
        default:
            return {};
    }
}

std::string messageSound(int kind) {
    switch (kind) {
        case kMessageWarning:
            return "dialog-warning";
        case kMessageError:
            return "dialog-error";
        case kMessageInformation:
            return "dialog-information";
        case kMessageConfirmation:
            return "dialog-question";
        default:
            return {};
    }
}

}  // namespace sv::dialogs
