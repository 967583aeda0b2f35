/*
 * Constructs a picture object on its band, leaving the band handling to TfrxView.
 */
#include "platform/report/frxPictureView.h"

#include "platform/report/frxBand.h"
#include "platform/report/frxDBDataset.h"

namespace report {

TfrxPictureView::TfrxPictureView(TfrxBand *band) : TfrxView(band) {}

TfrxPictureView::~TfrxPictureView() = default;

} // namespace report
