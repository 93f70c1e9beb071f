#include "icon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The geometry, in the units of a 48 x 48 design grid (the SVG's view box),
// painted back to front: a disc of dark bronze; the night sky of the show
// inside the ring; the shadow the gold casts on the sky, light coming from
// the top left; the ring and the monogram as round-capped gold strokes of
// one width. The B is straight bars and two right half-circles. The ring's
// shadow is a narrower ring, so that, moved, it stays under the gold ring
// and falls only on the sky.
constexpr double design = 48, centre = 24;
constexpr double stroke = 4.5;
constexpr double ring_radius = 18.75;                           // the ring's centre line
constexpr double rim_radius = ring_radius + stroke / 2 + 0.75;  // the bronze edge outside it
constexpr double stem_x = 17.75, top_y = 13.5, middle_y = 23.5, bottom_y = 34.5;
constexpr double upper_bowl_x = 24.25, lower_bowl_x = 24.75;  // where the bowls turn
constexpr double shadow_dx = 0.6, shadow_dy = 0.9, shadow_opacity = 0.45;
constexpr double ring_shadow_width = 2.5;
constexpr double ring_shadow_radius = ring_radius - (stroke - ring_shadow_width) / 2;

struct Point {
    double x, y;
};
struct Segment {
    Point a, b;
};
// A half-circle on the right of its centre, from the top to the bottom.
struct HalfCircle {
    Point centre;
    double radius;
};

constexpr Segment b_bars[] = {
    {{stem_x, top_y}, {stem_x, bottom_y}},
    {{stem_x, top_y}, {upper_bowl_x, top_y}},
    {{stem_x, middle_y}, {lower_bowl_x, middle_y}},
    {{stem_x, bottom_y}, {lower_bowl_x, bottom_y}},
};
constexpr HalfCircle b_bowls[] = {
    {{upper_bowl_x, (top_y + middle_y) / 2}, (middle_y - top_y) / 2},
    {{lower_bowl_x, (middle_y + bottom_y) / 2}, (bottom_y - middle_y) / 2},
};

struct Rgb {
    double r, g, b;
};
struct Stop {
    double at;  // along the gradient's axis, in design units
    Rgb colour;
};

// The gold of the show's emblem, lit from the top left: positions along the
// diagonal from the centre (x + y grows towards the bottom right).
constexpr Stop gold_stops[] = {
    {-14, {255, 248, 214}},
    {4, {240, 190, 80}},
    {22.5, {150, 96, 26}},
};
// The sky, from the top of the face to its bottom.
constexpr Stop sky_stops[] = {
    {centre - ring_radius, {70, 24, 108}},
    {centre + ring_radius, {12, 6, 34}},
};
constexpr Rgb bronze = {92, 52, 12};
constexpr Rgb shadow = {0, 0, 0};

double distance(Point p, Point q)
{
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
}

double distance(Point p, Segment s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double t = std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return distance(p, Point{s.a.x + t * dx, s.a.y + t * dy});
}

double distance(Point p, HalfCircle h)
{
    if (p.x >= h.centre.x) return std::fabs(distance(p, h.centre) - h.radius);
    return std::min(distance(p, Point{h.centre.x, h.centre.y - h.radius}),
                    distance(p, Point{h.centre.x, h.centre.y + h.radius}));
}

// Signed distances to each shape's edge, negative inside.
double disc_edge(Point p, double radius)
{
    return distance(p, Point{centre, centre}) - radius;
}

double circle_stroke_edge(Point p, double radius, double width)
{
    return std::fabs(distance(p, Point{centre, centre}) - radius) - width / 2;
}

double b_edge(Point p)
{
    double d = distance(p, b_bars[0]);
    for (const Segment& s : b_bars) d = std::min(d, distance(p, s));
    for (const HalfCircle& h : b_bowls) d = std::min(d, distance(p, h));
    return d - stroke / 2;
}

double gold_edge(Point p)
{
    return std::min(circle_stroke_edge(p, ring_radius, stroke), b_edge(p));
}

double shadow_edge(Point p)
{
    const Point from{p.x - shadow_dx, p.y - shadow_dy};
    return std::min(circle_stroke_edge(from, ring_shadow_radius, ring_shadow_width), b_edge(from));
}

template <std::size_t n>
Rgb along(const Stop (&stops)[n], double at)
{
    if (at <= stops[0].at) return stops[0].colour;
    for (std::size_t i = 1; i < n; ++i)
        if (at < stops[i].at) {
            const double t = (at - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            const Rgb a = stops[i - 1].colour, b = stops[i].colour;
            return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
        }
    return stops[n - 1].colour;
}

double gold_axis(Point p)
{
    return (p.x - centre + p.y - centre) / std::sqrt(2.0);
}

struct Premultiplied {
    double r, g, b, a;
};

// Paints a layer over what is below, as SVG's painters' model does.
void paint_over(Premultiplied* under, Rgb colour, double coverage)
{
    under->r = colour.r * coverage + under->r * (1 - coverage);
    under->g = colour.g * coverage + under->g * (1 - coverage);
    under->b = colour.b * coverage + under->b * (1 - coverage);
    under->a = coverage + under->a * (1 - coverage);
}

// How much of a sample of side `footprint` lies inside an edge at signed
// distance d from its centre: exact for a straight edge across it.
double coverage(double d, double footprint)
{
    return std::clamp(0.5 - d / footprint, 0.0, 1.0);
}

Premultiplied paint_sample(Point p, double footprint)
{
    Premultiplied s{0, 0, 0, 0};
    const double rim = coverage(disc_edge(p, rim_radius), footprint);
    if (rim == 0) return s;  // outside the icon
    const Rgb gold_colour = along(gold_stops, gold_axis(p));
    const double gold = coverage(gold_edge(p), footprint);
    if (gold == 1) return {gold_colour.r, gold_colour.g, gold_colour.b, 1};  // the layers below are hidden
    paint_over(&s, bronze, rim);
    paint_over(&s, along(sky_stops, p.y), coverage(disc_edge(p, ring_radius), footprint));
    paint_over(&s, shadow, shadow_opacity * coverage(shadow_edge(p), footprint));
    paint_over(&s, gold_colour, gold);
    return s;
}

constexpr int samples = 4;  // a side, in a pixel

bool print(std::FILE* file, const char* text)
{
    return std::fputs(text, file) >= 0;
}

template <typename... Values>
bool print(std::FILE* file, const char* format, Values... values)
{
    return std::fprintf(file, format, values...) >= 0;
}

bool print_colour(std::FILE* file, Rgb c)
{
    return print(file, "#%02x%02x%02x", static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b));
}

template <std::size_t n>
bool print_gradient(std::FILE* file, const char* id, Point from, Point to, const Stop (&stops)[n])
{
    bool ok = print(file,
                    "    <linearGradient id=\"%s\" gradientUnits=\"userSpaceOnUse\" x1=\"%.4f\" y1=\"%.4f\" "
                    "x2=\"%.4f\" y2=\"%.4f\">\n",
                    id, from.x, from.y, to.x, to.y);
    for (const Stop& s : stops) {
        ok = ok && print(file, "      <stop offset=\"%.4f\" stop-color=\"",
                         (s.at - stops[0].at) / (stops[n - 1].at - stops[0].at));
        ok = ok && print_colour(file, s.colour) && print(file, "\"/>\n");
    }
    return ok && print(file, "    </linearGradient>\n");
}

bool print_b_path(std::FILE* file)
{
    bool ok = print(file, "    <path d=\"");
    for (const Segment& s : b_bars) ok = ok && print(file, "M%g %gL%g %g", s.a.x, s.a.y, s.b.x, s.b.y);
    for (const HalfCircle& h : b_bowls)
        ok = ok && print(file, "M%g %gA%g %g 0 0 1 %g %g", h.centre.x, h.centre.y - h.radius, h.radius,
                         h.radius, h.centre.x, h.centre.y + h.radius);
    return ok && print(file, "\"/>\n");
}

// A point on the gold's axis, `at` units from the centre.
Point on_gold_axis(double at)
{
    return {centre + at / std::sqrt(2.0), centre + at / std::sqrt(2.0)};
}

void put32(std::vector<std::uint8_t>* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(std::vector<std::uint8_t>* out, std::uint32_t v)
{
    out->push_back(static_cast<std::uint8_t>(v));
    out->push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

void draw_icon(int size, std::uint8_t* rgba)
{
    const double pixel = design / size, footprint = pixel / samples;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Premultiplied sum{0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const Premultiplied s = paint_sample(
                        {(x + (sx + 0.5) / samples) * pixel, (y + (sy + 0.5) / samples) * pixel}, footprint);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            const double a = sum.a / (samples * samples);
            std::uint8_t* out = rgba + 4 * (y * size + x);
            if (a * 255 < 0.5) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Back from premultiplied: the colour of what covers the pixel.
            out[0] = static_cast<std::uint8_t>(std::lround(sum.r / sum.a));
            out[1] = static_cast<std::uint8_t>(std::lround(sum.g / sum.a));
            out[2] = static_cast<std::uint8_t>(std::lround(sum.b / sum.a));
            out[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
}

// The same layers as paint_sample's, in the same order.
bool write_icon_svg(std::FILE* file)
{
    bool ok =
        print(file,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">\n"
              "  <title>brondavo</title>\n"
              "  <defs>\n",
              design, design, design, design);
    ok = ok && print_gradient(file, "gold", on_gold_axis(gold_stops[0].at),
                              on_gold_axis(gold_stops[std::size(gold_stops) - 1].at), gold_stops);
    ok = ok && print_gradient(file, "sky", Point{centre, sky_stops[0].at},
                              Point{centre, sky_stops[std::size(sky_stops) - 1].at}, sky_stops);
    ok = ok &&
         print(file, "  </defs>\n  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"", centre, centre, rim_radius);
    ok = ok && print_colour(file, bronze) && print(file, "\"/>\n");
    ok = ok && print(file, "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"url(#sky)\"/>\n", centre, centre,
                     ring_radius);
    ok = ok && print(file, "  <g fill=\"none\" stroke=\"") && print_colour(file, shadow) &&
         print(file,
               "\" stroke-opacity=\"%g\" stroke-width=\"%g\" stroke-linecap=\"round\" "
               "transform=\"translate(%g %g)\">\n"
               "    <circle cx=\"%g\" cy=\"%g\" r=\"%g\" stroke-width=\"%g\"/>\n",
               shadow_opacity, stroke, shadow_dx, shadow_dy, centre, centre, ring_shadow_radius,
               ring_shadow_width);
    ok = ok && print_b_path(file) && print(file, "  </g>\n");
    ok =
        ok && print(file,
                    "  <g fill=\"none\" stroke=\"url(#gold)\" stroke-width=\"%g\" stroke-linecap=\"round\">\n"
                    "    <circle cx=\"%g\" cy=\"%g\" r=\"%g\"/>\n",
                    stroke, centre, centre, ring_radius);
    return ok && print_b_path(file) && print(file, "  </g>\n</svg>\n");
}

bool write_icon_bmp(std::FILE* file, const std::uint8_t* rgba, int size)
{
    constexpr std::uint32_t header_bytes = 14, info_bytes = 108;  // BITMAPV4HEADER
    const std::uint32_t pixel_bytes = static_cast<std::uint32_t>(size) * size * 4;
    std::vector<std::uint8_t> bmp;
    bmp.push_back('B');
    bmp.push_back('M');
    put32(&bmp, header_bytes + info_bytes + pixel_bytes);
    put32(&bmp, 0);
    put32(&bmp, header_bytes + info_bytes);
    put32(&bmp, info_bytes);
    put32(&bmp, static_cast<std::uint32_t>(size));
    put32(&bmp, static_cast<std::uint32_t>(size));  // positive: the bottom row first
    put16(&bmp, 1);
    put16(&bmp, 32);
    put32(&bmp, 3);  // BI_BITFIELDS
    put32(&bmp, pixel_bytes);
    put32(&bmp, 2835);  // 72 dots an inch
    put32(&bmp, 2835);
    put32(&bmp, 0);
    put32(&bmp, 0);
    put32(&bmp, 0x00FF0000);  // red, green, blue and alpha masks
    put32(&bmp, 0x0000FF00);
    put32(&bmp, 0x000000FF);
    put32(&bmp, 0xFF000000);
    put32(&bmp, 0x73524742);                      // 'sRGB'
    for (int i = 0; i < 12; ++i) put32(&bmp, 0);  // end points and gamma, unused with sRGB
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = rgba + 4 * (y * size + x);
            bmp.push_back(p[2]);
            bmp.push_back(p[1]);
            bmp.push_back(p[0]);
            bmp.push_back(p[3]);
        }
    return std::fwrite(bmp.data(), 1, bmp.size(), file) == bmp.size();
}
