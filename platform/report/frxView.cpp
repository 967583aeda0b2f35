/*
 * Keeps an object's geometry on its band and reaches that band through the QObject parent, which
 * also frees the object.
 */
#include "platform/report/frxView.h"

#include "platform/report/frxBand.h"

namespace report {

TfrxView::TfrxView(TfrxBand *band) : QObject(band) {}

TfrxView::~TfrxView() = default;

TfrxBand *TfrxView::Band() const
{
    return qobject_cast<TfrxBand *>(parent());
}

void TfrxView::SetBounds(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

} // namespace report
