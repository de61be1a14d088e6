#pragma once
// Places rectangles on a fixed-size page in shelves (rows of the height of their tallest
// entry), left to right, top to bottom. It only keeps the arithmetic; the pixels live in
// whatever texture the caller keeps for the page. Every placed rectangle keeps `padding`
// pixels of empty space to its right and below, so filtering never mixes neighbours.
namespace pb {

class AtlasPacker {
public:
    AtlasPacker(int width, int height, int padding = 2);

    // The top-left corner for a w x h rectangle, or false when the page has no room left.
    bool Place(int w, int h, int& x, int& y);
    void Clear();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_, padding_;
    int shelfY_ = 0, shelfHeight_ = 0, cursorX_ = 0;
};

}  // namespace pb
