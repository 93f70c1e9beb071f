// The PC's one screen on the page's canvas: video memory in a graphics mode,
// the text screen (drawn by the program's own text renderer, 640x400) in
// text mode, always at 4:3 in the same place, so that nothing jumps at a
// mode switch. The picture is first put at its own resolution on a source
// canvas (what tests read back), then onto the visible canvas:
//  - in whole blocks, every pixel kx by ky device pixels, when a 4:3 picture
//    of whole blocks fills most of the space (1600x1200 for 320x200);
//  - otherwise as the native window does it: scaled up in whole blocks to
//    at least the space, then smoothly down to it by the browser, so that
//    every row is as tall as every other and the edges stay sharp.
"use strict";

const brondavoScreen = (() => {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const source = document.createElement("canvas");
  source.width = 640;
  source.height = 400;
  const sourceContext = source.getContext("2d", { alpha: false, willReadFrequently: true });
  let image = null;
  let place = { left: 0, top: 0, width: 0, height: 0 };  // the picture, in CSS pixels
  let sized = "";  // what the visible canvas was last sized for

  function imageOf(width, height) {
    if (!image || image.width !== width || image.height !== height) {
      image = sourceContext.createImageData(width, height);
      image.data.fill(255);  // opaque from the start; only red, green and blue are written after
    }
    if (source.width !== width || source.height !== height) {
      source.width = width;
      source.height = height;
      sized = "";
    }
    return image;
  }

  function gcd(a, b) {
    return b === 0 ? a : gcd(b, a % b);
  }

  // Device pixels of the space for the picture: the largest 4:3 rectangle in
  // `box` (CSS pixels), and how the picture fills it.
  function scaling(box, width, height) {
    const ratio = window.devicePixelRatio || 1;
    let areaW = Math.floor(box.width * ratio), areaH = Math.floor(box.height * ratio);
    if (areaW * 3 > areaH * 4) areaW = Math.floor(areaH * 4 / 3); else areaH = Math.floor(areaW * 3 / 4);
    // The smallest picture of whole blocks that is exactly 4:3.
    const g = gcd(4 * height, 3 * width);
    const unitW = width * (4 * height / g), unitH = height * (3 * width / g);
    const m = Math.min(Math.floor(areaW / unitW), Math.floor(areaH / unitH));
    if (m >= 1 && unitW * m * 4 >= areaW * 3) {
      return { ratio, backW: unitW * m, backH: unitH * m, showW: unitW * m, showH: unitH * m, blocks: true };
    }
    const kx = Math.max(1, Math.ceil(areaW / width)), ky = Math.max(1, Math.ceil(areaH / height));
    const exact = kx * width === areaW && ky * height === areaH;
    return { ratio, backW: width * kx, backH: height * ky, showW: areaW, showH: areaH, blocks: exact };
  }

  // Places the picture in `box` (CSS pixels: left, top, width, height), centred.
  function layout(box) {
    const s = scaling(box, source.width, source.height);
    const key = [box.left, box.top, box.width, box.height, s.backW, s.backH, s.showW, s.showH, s.ratio].join();
    if (key === sized) return place;
    sized = key;
    if (canvas.width !== s.backW || canvas.height !== s.backH) {
      canvas.width = s.backW;
      canvas.height = s.backH;
    }
    const width = s.showW / s.ratio, height = s.showH / s.ratio;
    place = { left: box.left + (box.width - width) / 2, top: box.top + (box.height - height) / 2, width, height };
    canvas.style.left = place.left + "px";
    canvas.style.top = place.top + "px";
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    canvas.classList.toggle("blocks", s.blocks);
    paint();
    return place;
  }

  function paint() {
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, canvas.width, canvas.height);
  }

  // Video memory in its layout: 32 or 24 bits a pixel, blue, green, red in memory.
  function drawFrame(heap, memory, width, height, bits, pitch) {
    const d = imageOf(width, height).data;
    const step = bits === 32 ? 4 : bits === 24 ? 3 : 0;
    for (let y = 0, o = 0; y < height; ++y) {
      let p = memory + y * pitch;
      for (let x = 0; x < width; ++x, o += 4, p += step) {
        if (step) {
          d[o] = heap[p + 2]; d[o + 1] = heap[p + 1]; d[o + 2] = heap[p];
        } else {
          d[o] = d[o + 1] = d[o + 2] = 0;  // no other depth is used
        }
      }
    }
    sourceContext.putImageData(image, 0, 0);
  }

  // The text screen as the renderer drew it: 32-bit pixels, blue, green, red, unused.
  function drawText(heap, pixels, width, height) {
    const d = imageOf(width, height).data;
    for (let i = 0, p = pixels, n = width * height; i < n; ++i, p += 4) {
      d[4 * i] = heap[p + 2]; d[4 * i + 1] = heap[p + 1]; d[4 * i + 2] = heap[p];
    }
    sourceContext.putImageData(image, 0, 0);
  }

  // The source's picture as base64 R,G,B bytes (what tests compare).
  function rgb() {
    const d = sourceContext.getImageData(0, 0, source.width, source.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return btoa(s);
  }

  return { canvas, source, layout, paint, drawFrame, drawText, rgb, place: () => place };
})();
