/*
 * Builds polygon collision shapes for sprite frames and tests them against each other and against
 * points. Contours come from one of three sources: tracing pixel alpha into unit edges that are
 * joined into loops and simplified, a caller's list, or a little-endian byte form. Impl holds the
 * contours behind a shared const pointer plus a SpriteTransform. Every placement setter marks it
 * dirty, and place() rebuilds the world points and bounding box only when a query needs them.
 * collide and point_inside first reject by bounding boxes, then test edge crossings and even-odd
 * containment on the placed points.
 */
#include "clan/CollisionOutline.h"

#include "clan/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace clan {

// Shared by every copy of a handle; clone makes a new Impl that still shares the contour list,
// which is const through this pointer.
struct CollisionOutline::Impl {
    std::shared_ptr<const std::vector<Contour>> contours = std::make_shared<std::vector<Contour>>();
    Size frame_size;
    SpriteTransform transform;

    // Placed points and their bounding box, rebuilt after a placement change.
    mutable bool dirty = true;
    mutable std::vector<std::vector<Pointf>> world;
    mutable Rectf bounds;

    // Applies the transform to every contour point and grows bounds from the first placed point
    // onward. It is const so that queries can call it, which is why the cache fields are mutable.
    void place() const {
        if (!dirty) return;
        dirty = false;
        const Transform2D t = transform.to_transform();
        world.resize(contours->size());
        bool first = true;
        for (size_t i = 0; i < contours->size(); ++i) {
            const auto& src = (*contours)[i].points;
            auto& dst = world[i];
            dst.resize(src.size());
            for (size_t k = 0; k < src.size(); ++k) {
                const Pointf p = t.apply(src[k]);
                dst[k] = p;
                if (first) {
                    bounds = Rectf(p.x, p.y, p.x, p.y);
                    first = false;
                } else {
                    bounds.left = std::min(bounds.left, p.x);
                    bounds.top = std::min(bounds.top, p.y);
                    bounds.right = std::max(bounds.right, p.x);
                    bounds.bottom = std::max(bounds.bottom, p.y);
                }
            }
        }
        // With no points at all, bounds falls back to an empty Rectf rather than keeping an old
        // box.
        if (first) bounds = Rectf();
    }
};

namespace {

// ---- Tracing ----

struct Edge {
    // A directed unit edge on the pixel grid from corner (x0, y0) to corner (x1, y1); used marks
    // it once a trace has walked it.
    int x0, y0, x1, y1;
    bool used = false;
};

// Projects p onto the segment, clamps the projection to the segment's ends and returns the
// distance to it; a zero-length segment gives the distance to a. For p (1, 1), a (0, 0), b (2, 0):
// t is 0.5 and the result is 1.
double distance_to_segment(const Pointf& p, const Pointf& a, const Pointf& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Marks in keep the points between first and last that must stay. The interior point farthest from
// the chord is kept, and both halves recursed on, only when its distance exceeds eps; unmarked
// points are dropped.
void douglas_peucker(const std::vector<Pointf>& pts, size_t first, size_t last, double eps, std::vector<char>& keep) {
    if (last <= first + 1) return;
    double worst = -1;
    size_t index = first;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = distance_to_segment(pts[i], pts[first], pts[last]);
        if (d > worst) {
            worst = d;
            index = i;
        }
    }
    if (worst > eps) {
        keep[index] = 1;
        douglas_peucker(pts, first, index, eps, keep);
        douglas_peucker(pts, index, last, eps, keep);
    }
}

// Simplifies a closed polygon: anchored at its first point and the point
// farthest from it, each half reduced on its own.
std::vector<Pointf> simplify_closed(const std::vector<Pointf>& pts, double eps) {
    const size_t n = pts.size();
    // Fewer than four points, or accuracy_raw with eps 0, leave the polygon unchanged.
    if (n < 4 || eps <= 0) return pts;
    size_t far = 0;
    double best = -1;
    for (size_t i = 1; i < n; ++i) {
        const double dx = pts[i].x - pts[0].x, dy = pts[i].y - pts[0].y;
        if (dx * dx + dy * dy > best) {
            best = dx * dx + dy * dy;
            far = i;
        }
    }
    // The first point is appended again at index n so the second half runs from far back to the
    // start; keep[n] marks that copy, but the output loop stops before n, so the result has no
    // duplicate.
    std::vector<Pointf> ring(pts);
    ring.push_back(pts[0]);
    std::vector<char> keep(ring.size(), 0);
    keep[0] = keep[far] = keep[n] = 1;
    douglas_peucker(ring, 0, far, eps, keep);
    douglas_peucker(ring, far, n, eps, keep);
    std::vector<Pointf> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(ring[i]);
    return out;
}

// Maximum edge drift in frame pixels for each accuracy; any other value falls back to medium's
// 1.0.
double tolerance(OutlineAccuracy a) {
    switch (a) {
    case accuracy_raw: return 0;
    case accuracy_high: return 0.5;
    case accuracy_medium: return 1.0;
    case accuracy_low: return 2.0;
    case accuracy_poor: return 4.0;
    }
    return 1.0;
}

std::vector<Contour> trace(const PixelBuffer& pb, int alpha_limit, OutlineAccuracy accuracy) {
    const int w = pb.get_width(), h = pb.get_height();
    // Reads the alpha byte of 4-byte pixels; anything outside the buffer counts as empty, so solid
    // pixels on the border still get edges.
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && pb.get_data()[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] >= alpha_limit;
    };
    // Unit edges between solid and empty pixels, walked clockwise on screen.
    std::vector<Edge> edges;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!solid(x, y)) continue;
            // Each solid pixel adds an edge on each side that faces empty space, oriented so the
            // pixel lies to the right of travel in y-down coordinates; a lone pixel at (0, 0)
            // gives four edges around corners (0, 0), (1, 0), (1, 1), (0, 1).
            if (!solid(x, y - 1)) edges.push_back({x, y, x + 1, y});
            if (!solid(x + 1, y)) edges.push_back({x + 1, y, x + 1, y + 1});
            if (!solid(x, y + 1)) edges.push_back({x + 1, y + 1, x, y + 1});
            if (!solid(x - 1, y)) edges.push_back({x, y + 1, x, y});
        }
    // At most two edges leave a grid vertex (where two pixels touch by a corner).
    const size_t stride = size_t(w) + 1;
    // Indexed by grid corner y * stride + x, holding the first and second edge that start there,
    // or -1; for w 2, corner (1, 1) is slot 4.
    std::vector<int> out1((size_t(h) + 1) * stride, -1), out2((size_t(h) + 1) * stride, -1);
    for (size_t i = 0; i < edges.size(); ++i) {
        const size_t v = size_t(edges[i].y0) * stride + size_t(edges[i].x0);
        (out1[v] < 0 ? out1[v] : out2[v]) = int(i);
    }
    std::vector<Contour> contours;
    const double eps = tolerance(accuracy);
    // Each unused edge starts a new loop; following each edge's end corner to the edge starting
    // there collects one closed contour, until the walk reaches a used edge or has nowhere to go.
    for (size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used) continue;
        std::vector<Pointf> pts;
        size_t cur = start;
        while (!edges[cur].used) {
            Edge& e = edges[cur];
            e.used = true;
            pts.emplace_back(float(e.x0), float(e.y0));
            const size_t v = size_t(e.y1) * stride + size_t(e.x1);
            const int a = out1[v], b = out2[v];
            int next = -1;
            if (a >= 0 && b >= 0 && !edges[size_t(a)].used && !edges[size_t(b)].used) {
                // Two ways on: take the right turn, which keeps corner-touching pixels apart.
                const int dx = e.x1 - e.x0, dy = e.y1 - e.y0;
                const Edge& ea = edges[size_t(a)];
                const int cross = dx * (ea.y1 - ea.y0) - dy * (ea.x1 - ea.x0);
                next = cross > 0 ? a : b;
            } else if (a >= 0 && !edges[size_t(a)].used) {
                next = a;
            } else if (b >= 0 && !edges[size_t(b)].used) {
                next = b;
            }
            if (next < 0) break;
            cur = size_t(next);
        }
        // Drop points in the middle of straight runs.
        std::vector<Pointf> corners;
        const size_t n = pts.size();
        // Keeps only points where the direction turns, where the incoming and outgoing steps have
        // a nonzero cross product; a 3-pixel horizontal bar loses the two middle points on each
        // long side.
        for (size_t i = 0; i < n; ++i) {
            const Pointf& p = pts[(i + n - 1) % n];
            const Pointf& q = pts[i];
            const Pointf& r = pts[(i + 1) % n];
            const float cross = (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
            if (cross != 0) corners.push_back(q);
        }
        // Simplifying can leave fewer than three points, and such loops are dropped. For example,
        // a single pixel's square at accuracy_medium loses both corners off its diagonal, which
        // lie about 0.71 from it, while accuracy_high keeps them.
        corners = simplify_closed(corners, eps);
        if (corners.size() >= 3) contours.push_back(Contour{std::move(corners)});
    }
    return contours;
}

// ---- Tests on placed polygons ----

bool segments_cross(const Pointf& a, const Pointf& b, const Pointf& c, const Pointf& d) {
    // Gives +1 or -1 for the side of r relative to the line from p to q, and 0 when collinear,
    // computed in double.
    auto orient = [](const Pointf& p, const Pointf& q, const Pointf& r) {
        const double v = double(q.x - p.x) * double(r.y - p.y) - double(q.y - p.y) * double(r.x - p.x);
        return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    auto on_segment = [](const Pointf& p, const Pointf& q, const Pointf& r) {
        return std::min(p.x, r.x) <= q.x && q.x <= std::max(p.x, r.x) && std::min(p.y, r.y) <= q.y &&
               q.y <= std::max(p.y, r.y);
    };
    // A proper crossing shows as each segment's ends lying on opposite sides of the other; the
    // four collinear cases then catch an end point lying on the other segment, so touching counts
    // as crossing.
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && on_segment(a, c, b)) return true;
    if (o2 == 0 && on_segment(a, d, b)) return true;
    if (o3 == 0 && on_segment(c, a, d)) return true;
    if (o4 == 0 && on_segment(c, b, d)) return true;
    return false;
}

// Casts a ray from p toward +x and flips at each edge it crosses, across all polygons together, so
// a point inside an inner contour comes out as outside. The division is only reached when the edge
// straddles p.y, so its y span is never zero.
bool inside_polygons(const std::vector<std::vector<Pointf>>& polys, const Pointf& p) {
    bool in = false;
    for (const auto& poly : polys) {
        const size_t n = poly.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Pointf& a = poly[i];
            const Pointf& b = poly[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
    }
    return in;
}

// Inclusive, so boxes that only share an edge overlap.
bool boxes_overlap(const Rectf& a, const Rectf& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// ---- Byte form ----

void put_u16(std::vector<uint8_t>& o, uint16_t v) {
    // Low byte first, matching Reader::u16.
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void put_u32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
// Writes the float's bit pattern, copied with memcpy, as a little-endian u32; Reader::f32 reverses
// it.
void put_f32(std::vector<uint8_t>& o, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    put_u32(o, bits);
}

// Cursor over the input bytes; every read first checks through need that enough bytes remain,
// throwing rather than reading past the end.
struct Reader {
    const uint8_t* p;
    size_t left;
    void need(size_t n) {
        if (left < n) throw Exception("outline data too short");
    }
    uint16_t u16() {
        need(2);
        const uint16_t v = uint16_t(p[0] | (p[1] << 8));
        p += 2;
        left -= 2;
        return v;
    }
    uint32_t u32() {
        need(4);
        const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        p += 4;
        left -= 4;
        return v;
    }
    float f32() {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        // NaN and infinite coordinates are refused here, before they reach placement or bounds.
        if (!std::isfinite(f)) throw Exception("outline data holds a non-finite coordinate");
        return f;
    }
};

} // namespace

CollisionOutline::CollisionOutline(const PixelBuffer& pixels, int alpha_limit, OutlineAccuracy accuracy) {
    // A null pixel buffer leaves impl_ empty, so the outline is null and every setter below does
    // nothing.
    if (pixels.is_null()) return;
    impl_ = std::make_shared<Impl>();
    impl_->contours = std::make_shared<std::vector<Contour>>(trace(pixels, alpha_limit, accuracy));
    impl_->frame_size = pixels.get_size();
    // The transform's frame size comes from the frame itself; set_transform keeps it.
    impl_->transform.frame_size = Sizef(float(pixels.get_width()), float(pixels.get_height()));
}

CollisionOutline::CollisionOutline(std::vector<Contour> contours, const Size& frame_size) {
    impl_ = std::make_shared<Impl>();
    impl_->contours = std::make_shared<std::vector<Contour>>(std::move(contours));
    impl_->frame_size = frame_size;
    impl_->transform.frame_size = Sizef(float(frame_size.width), float(frame_size.height));
}

CollisionOutline CollisionOutline::from_bytes(const uint8_t* data, size_t size) {
    // Null data with size 0 passes this check and then fails on the first read as too short.
    if (!data && size > 0) throw Exception("outline data missing");
    Reader r{data, size};
    if (r.u32() != file_magic) throw Exception("not outline data");
    const uint16_t version = r.u16();
    if (version != file_version) throw Exception("unsupported outline version");
    // Width and height are read as u32 and reinterpreted as signed, so stored values of 0x80000000
    // and above are rejected as negative.
    const int32_t w = int32_t(r.u32()), h = int32_t(r.u32());
    if (w < 0 || h < 0) throw Exception("outline frame size is negative");
    const uint16_t count = r.u16();
    std::vector<Contour> contours;
    contours.reserve(count);
    for (uint16_t c = 0; c < count; ++c) {
        const uint16_t n = r.u16();
        // Checks that all n points, 8 bytes each, are present before reserving, so a large count
        // on short data throws instead of allocating.
        r.need(size_t(n) * 8);
        Contour contour;
        contour.points.reserve(n);
        for (uint16_t i = 0; i < n; ++i) {
            const float x = r.f32();
            const float y = r.f32();
            contour.points.emplace_back(x, y);
        }
        // Contours of fewer than three points are skipped without error.
        if (contour.points.size() >= 3) contours.push_back(std::move(contour));
    }
    return CollisionOutline(std::move(contours), Size(w, h));
}

std::vector<uint8_t> CollisionOutline::to_bytes() const {
    std::vector<uint8_t> out;
    put_u32(out, file_magic);
    put_u16(out, file_version);
    put_u32(out, uint32_t(get_width()));
    put_u32(out, uint32_t(get_height()));
    const auto& contours = get_contours();
    // Contour and point counts are capped at 65535 to fit their u16 fields; anything beyond that
    // is not written.
    const size_t count = std::min<size_t>(contours.size(), 0xFFFF);
    put_u16(out, uint16_t(count));
    for (size_t c = 0; c < count; ++c) {
        const auto& pts = contours[c].points;
        const size_t n = std::min<size_t>(pts.size(), 0xFFFF);
        put_u16(out, uint16_t(n));
        for (size_t i = 0; i < n; ++i) {
            put_f32(out, pts[i].x);
            put_f32(out, pts[i].y);
        }
    }
    return out;
}

// Null means no Impl or no contours, and every query below treats both cases as empty.
bool CollisionOutline::is_null() const { return !impl_ || impl_->contours->empty(); }
int CollisionOutline::get_width() const { return impl_ ? impl_->frame_size.width : 0; }
int CollisionOutline::get_height() const { return impl_ ? impl_->frame_size.height : 0; }

// Returns a static empty list for a null handle, so the returned reference stays valid.
const std::vector<Contour>& CollisionOutline::get_contours() const {
    static const std::vector<Contour> empty;
    return impl_ ? *impl_->contours : empty;
}

void CollisionOutline::set_alignment(Origin origin, float x, float y) {
    if (!impl_) return;
    impl_->transform.align_origin = origin;
    impl_->transform.align_offset = Pointf(x, y);
    impl_->dirty = true;
}

void CollisionOutline::get_alignment(Origin& origin, float& x, float& y) const {
    origin = impl_ ? Origin(impl_->transform.align_origin) : origin_top_left;
    x = impl_ ? impl_->transform.align_offset.x : 0;
    y = impl_ ? impl_->transform.align_offset.y : 0;
}

void CollisionOutline::set_rotation_hotspot(Origin origin, float x, float y) {
    if (!impl_) return;
    impl_->transform.hotspot_origin = origin;
    impl_->transform.hotspot_offset = Pointf(x, y);
    impl_->dirty = true;
}

void CollisionOutline::set_scale(float x, float y) {
    if (!impl_) return;
    impl_->transform.scale_x = x;
    impl_->transform.scale_y = y;
    impl_->dirty = true;
}

float CollisionOutline::get_scale_x() const { return impl_ ? impl_->transform.scale_x : 1.0f; }
float CollisionOutline::get_scale_y() const { return impl_ ? impl_->transform.scale_y : 1.0f; }

void CollisionOutline::set_angle(const Angle& angle) {
    // Comparing in degrees first means that setting the same angle keeps the cached placement.
    if (!impl_ || impl_->transform.angle == angle.to_degrees()) return;
    impl_->transform.angle = angle.to_degrees();
    impl_->dirty = true;
}

Angle CollisionOutline::get_angle() const { return Angle::from_degrees(impl_ ? impl_->transform.angle : 0); }

void CollisionOutline::rotate(const Angle& delta) { set_angle(get_angle() + delta); }

void CollisionOutline::set_translation(float x, float y) {
    if (!impl_) return;
    // An unchanged position returns early and leaves the cache as it is.
    if (impl_->transform.position == Pointf(x, y)) return;
    if (!impl_->dirty) {
        // A move shifts the placed points; no need to transform again.
        const float dx = x - impl_->transform.position.x, dy = y - impl_->transform.position.y;
        for (auto& poly : impl_->world)
            for (auto& p : poly) {
                p.x += dx;
                p.y += dy;
            }
        impl_->bounds.translate(dx, dy);
    }
    // When the cache is dirty, only the position is stored and the next place() applies it with
    // the rest of the transform.
    impl_->transform.position = Pointf(x, y);
}

Pointf CollisionOutline::get_translation() const { return impl_ ? impl_->transform.position : Pointf(); }

void CollisionOutline::enable_collision_info(bool) {}

const SpriteTransform& CollisionOutline::get_transform() const {
    static const SpriteTransform none;
    return impl_ ? impl_->transform : none;
}

void CollisionOutline::set_transform(const SpriteTransform& t) {
    if (!impl_) return;
    // Saved and restored around the copy, so the caller's transform cannot change the frame size
    // the contours were built for.
    const Sizef frame = impl_->transform.frame_size;
    impl_->transform = t;
    impl_->transform.frame_size = frame;
    impl_->dirty = true;
}

Rectf CollisionOutline::get_bounding_rect() const {
    if (is_null()) return Rectf();
    impl_->place();
    return impl_->bounds;
}

bool CollisionOutline::collide(const CollisionOutline& other) const {
    // Bounding boxes are compared first. Each edge of this outline is then tested against every
    // edge of the other, skipped when its own box misses the other's bounds. Only if nothing
    // crosses is containment checked, using the first point of each outline's first contour.
    if (is_null() || other.is_null()) return false;
    impl_->place();
    other.impl_->place();
    if (!boxes_overlap(impl_->bounds, other.impl_->bounds)) return false;

    const auto& A = impl_->world;
    const auto& B = other.impl_->world;
    const Rectf& bb = other.impl_->bounds;
    for (const auto& pa : A) {
        const size_t na = pa.size();
        for (size_t i = 0; i < na; ++i) {
            const Pointf& a0 = pa[i];
            const Pointf& a1 = pa[(i + 1) % na];
            const Rectf ebox(std::min(a0.x, a1.x), std::min(a0.y, a1.y), std::max(a0.x, a1.x), std::max(a0.y, a1.y));
            if (!boxes_overlap(ebox, bb)) continue;
            for (const auto& pb : B) {
                const size_t nb = pb.size();
                for (size_t k = 0; k < nb; ++k)
                    if (segments_cross(a0, a1, pb[k], pb[(k + 1) % nb])) return true;
            }
        }
    }
    // No edges cross: one may lie wholly inside the other.
    return inside_polygons(B, A[0][0]) || inside_polygons(A, B[0][0]);
}

bool CollisionOutline::point_inside(const Pointf& point) const {
    if (is_null()) return false;
    impl_->place();
    const Rectf& b = impl_->bounds;
    // Points outside the bounding box return false without the ray cast.
    if (point.x < b.left || point.x > b.right || point.y < b.top || point.y > b.bottom) return false;
    return inside_polygons(impl_->world, point);
}

// The copy shares the contour list but gets its own transform and starts dirty, so its placement
// is rebuilt on first use and later moves leave the original alone.
CollisionOutline CollisionOutline::clone() const {
    CollisionOutline out;
    if (impl_) {
        out.impl_ = std::make_shared<Impl>();
        out.impl_->contours = impl_->contours; // never changed once built
        out.impl_->frame_size = impl_->frame_size;
        out.impl_->transform = impl_->transform;
    }
    return out;
}

} // namespace clan
