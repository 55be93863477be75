/*
 * Each call appends its bytes to one buffer and returns the same object, so the order of calls is
 * the order in the body; line ends and the end byte are the caller's to place.
 */
#include "docgen/fc2_body.h"

namespace pfs::docgen {

Fc2Body &Fc2Body::Text(std::string_view text, uint8_t flags)
{
    Append(bytes_, FcText(text, flags));
    return *this;
}

Fc2Body &Fc2Body::Attributed(uint8_t code, uint8_t flags)
{
    Append(bytes_, FcAttributed(code, flags));
    return *this;
}

Fc2Body &Fc2Body::Raw(const Bytes &bytes)
{
    Append(bytes_, bytes);
    return *this;
}

Fc2Body &Fc2Body::LineEnd(Spacing spacing)
{
    bytes_.push_back(spacing == Double ? kLineEndDouble : kLineEndSingle);
    return *this;
}

Fc2Body &Fc2Body::Line(std::string_view text, Spacing spacing)
{
    return Text(text).LineEnd(spacing);
}

Fc2Body &Fc2Body::End()
{
    bytes_.push_back(kDocumentEnd);
    return *this;
}

} // namespace pfs::docgen
