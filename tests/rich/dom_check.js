// Checks, in the browser, that an HTML page made by `pfsconv -t html` shows
// what the JSON form of the same document says: the running lines before
// the body (the footer's after it) and in their order, each paragraph's text, bold and underline,
// alignment, indentation, line spacing, where its tabs land, and the page
// breaks. The JSON form is given as window.PFS_EXPECT. The findings go into
// <pre id="pfs-check-result"> as JSON (for --dump-dom), with the boxes of
// some samples for the screenshot check.
(function () {
    "use strict";
    const PX_PER_TWIP = 96 / 1440;
    const failures = [];
    let checks = 0;
    const samples = { bold: [], normal: [], underline: [], indent: [], decimal: [], hr: [], aligned: [] };
    let advance = null;

    function fail(where, what) {
        failures.push(where + ": " + what);
    }
    function near(where, what, actual, expected, tolerance) {
        ++checks;
        if (!(Math.abs(actual - expected) <= tolerance)) {
            fail(where, what + " is " + actual.toFixed(2) + ", expected " + expected.toFixed(2) +
                 " (within " + tolerance + ")");
        }
    }
    function same(where, what, actual, expected) {
        ++checks;
        const a = JSON.stringify(actual), e = JSON.stringify(expected);
        if (a !== e) {
            fail(where, what + " is " + a + ", expected " + e);
        }
    }
    function box(r) {
        return { x: r.left + window.scrollX, y: r.top + window.scrollY, w: r.width, h: r.height };
    }

    // The runs of a paragraph as the page shows them: text and tabs with the
    // attributes their computed style and classes give.
    function shownRuns(p) {
        const runs = [];
        const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const attributes = [];
            const parent = node.parentElement;
            const isTab = parent.classList.contains("tab");
            const style = getComputedStyle(parent);
            if (parseInt(style.fontWeight, 10) >= 600) attributes.push("bold");
            let underlined = false;
            const flags = new Set();
            for (let e = parent; e && e !== p.parentElement; e = e.parentElement) {
                // Flag 0x04's dotted line below is not the underline.
                if (!e.classList.contains("flag04") &&
                    getComputedStyle(e).textDecorationLine.includes("underline")) underlined = true;
                for (const f of ["flag04", "flag08", "flag10"]) if (e.classList.contains(f)) flags.add(f);
            }
            if (underlined) attributes.push("underline");
            for (const f of ["flag04", "flag08", "flag10"]) if (flags.has(f)) attributes.push(f);
            const last = runs[runs.length - 1];
            if (isTab) {
                runs.push({ type: "tab", attributes: attributes, node: node });
            } else if (last && last.type === "text" &&
                       JSON.stringify(last.attributes) === JSON.stringify(attributes)) {
                last.text += node.data;
                last.nodes.push(node);
            } else {
                runs.push({ type: "text", text: node.data, attributes: attributes, nodes: [node] });
            }
        }
        return runs;
    }
    function expectedRuns(para) {
        const runs = [];
        for (const r of para.runs) {
            const last = runs[runs.length - 1];
            if (r.type === "text" && last && last.type === "text" &&
                JSON.stringify(last.attributes) === JSON.stringify(r.attributes)) {
                last.text += r.text;
            } else {
                runs.push(r.type === "tab" ? { type: "tab", attributes: r.attributes }
                                           : { type: "text", text: r.text, attributes: r.attributes });
            }
        }
        return runs;
    }
    function strip(runs) {
        return runs.map(r => r.type === "tab" ? { type: "tab", attributes: r.attributes }
                                              : { type: "text", text: r.text, attributes: r.attributes });
    }
    function charBox(node, offset) {
        const range = document.createRange();
        range.setStart(node, offset);
        range.setEnd(node, offset + 1);
        return range.getBoundingClientRect();
    }
    // The box of the character at a code-point index of a run's text.
    function runCharBox(run, index) {
        for (const node of run.nodes) {
            const chars = Array.from(node.data);
            if (index < chars.length) {
                const offset = chars.slice(0, index).join("").length;
                return charBox(node, offset);
            }
            index -= chars.length;
        }
        return null;
    }

    // The box of the character at a code-point index of several runs' text.
    function runCharBoxAt(runs, index) {
        for (const run of runs) {
            const n = Array.from(run.text).length;
            if (index < n) return runCharBox(run, index);
            index -= n;
        }
        return null;
    }

    // Where each tab's text starts, in twips from the text's left edge, as
    // the document's stops say (stops in force at the paragraph's end).
    function tabTargets(para, stops, start) {
        const sorted = stops.slice().sort((a, b) => a.position - b.position);
        const targets = [];
        let pos = start;
        const runs = para.runs;
        for (let i = 0; i < runs.length; ++i) {
            if (runs[i].type === "text") { pos += Array.from(runs[i].text).length * 144; continue; }
            const stop = sorted.find(s => s.position > pos);
            let target, kind = "left", before = 0;
            if (!stop) {
                target = (Math.floor(pos / 720) + 1) * 720;
            } else if (stop.align === "decimal") {
                kind = "decimal";
                let found = false;
                for (let j = i + 1; j < runs.length && runs[j].type === "text" && !found; ++j) {
                    for (const c of Array.from(runs[j].text)) {
                        if (c === stop.char) { found = true; break; }
                        ++before;
                    }
                }
                target = Math.max(pos, stop.position - before * 144);
                targets.push({ kind: kind, stop: stop.position, found: found, before: before, target: target });
                pos = target;
                continue;
            } else {
                target = stop.position;
            }
            targets.push({ kind: kind, stop: target, target: target });
            pos = target;
        }
        return targets;
    }

    // The glyph's ink left of (negative) or right of its cell's left edge,
    // measured in the face that the browser chose for the style.
    const canvas = document.createElement("canvas").getContext("2d");
    function inkOffset(ch, style) {
        canvas.font = style.fontStyle + " " + style.fontWeight + " " + style.fontSize + " " + style.fontFamily;
        return -canvas.measureText(ch).actualBoundingBoxLeft;
    }
    // The advance of one character in the face the browser chose: one
    // column, 0.1 in, whatever faces the machine has, or columns drift.
    function checkAdvance(article) {
        const probe = document.createElement("span");
        probe.style.whiteSpace = "pre";
        probe.textContent = "Wiffle office mm..ll  ".repeat(5);
        article.appendChild(probe);
        const width = probe.getBoundingClientRect().width / Array.from(probe.textContent).length;
        probe.remove();
        near("page", "advance of one character (px)", width, 144 * PX_PER_TWIP, 0.02);
        return width;
    }

    function checkParagraph(p, para, stops, textLeft, where) {
        if (!p || p.tagName !== "P") { fail(where, "no <p> for a paragraph"); return; }
        const shown = shownRuns(p);
        same(where, "runs", strip(shown), expectedRuns(para));
        const style = getComputedStyle(p);
        const align = { left: ["left", "start"], right: ["right"], center: ["center"] }[para.alignment];
        ++checks;
        if (!align.includes(style.textAlign)) fail(where, "text-align is " + style.textAlign);
        // In whole line units, as printed: the text in the first unit of
        // each line, the blank ones below it.
        const units = Math.max(1, Math.floor((para.lineSpacing + 120) / 240));
        const lineHeight = units * 240 * PX_PER_TWIP;
        near(where, "line height", parseFloat(style.lineHeight), lineHeight, 0.5);
        const left = para.indent.left, first = para.continuation ? left : para.indent.firstLine;
        const rect = p.getBoundingClientRect();
        const oneLine = rect.height < lineHeight * 1.5;
        // Where the first character stands shows the indentation.
        const firstText = shown.find(r => r.type === "text" && r.text.trim() !== "");
        if (firstText && para.alignment === "left" && shown[0] === firstText) {
            const r = runCharBox(firstText, 0);
            near(where, "first line's start", r.left - textLeft, first * PX_PER_TWIP, 1);
            const ch = Array.from(firstText.text)[0];
            if (/\S/.test(ch)) {
                // Where the glyph's ink starts in its cell, in the face the
                // page was drawn with.
                const x = textLeft + window.scrollX + first * PX_PER_TWIP;
                samples.indent.push({ box: box(r), expectedX: x, inkX: x + inkOffset(ch, style) });
            }
        }
        near(where, "left indentation", rect.left - textLeft, left * PX_PER_TWIP, 0.5);
        if (firstText) {
            const r = runCharBox(firstText, 0);
            const unitTop = rect.top - (parseFloat(style.top) || 0);
            near(where, "first line's middle", (r.top + r.bottom) / 2 - unitTop, 120 * PX_PER_TWIP, 1);
        }
        // Centred and right-aligned lines: where the text stands in its box.
        const texts = shown.filter(r => r.type === "text");
        const all = texts.map(r => r.text).join("");
        if (oneLine && para.alignment !== "left" && texts.length > 0 && all.trim() !== "" &&
            !/\s$/.test(all) && shown.every(r => r.type === "text")) {
            const firstRun = texts[0], lastRun = texts[texts.length - 1];
            const first = runCharBox(firstRun, 0);
            const last = runCharBox(lastRun, Array.from(lastRun.text).length - 1);
            const contentLeft = rect.left + parseFloat(style.paddingLeft);
            const contentRight = rect.right - parseFloat(style.paddingRight);
            if (para.alignment === "right") {
                near(where, "right end of the line", last.right, contentRight, 1);
            } else {
                near(where, "middle of the line", (first.left + last.right) / 2,
                     (contentLeft + contentRight) / 2, 144 * PX_PER_TWIP * 0.55);
            }
            const lead = Array.from(all).findIndex(c => /\S/.test(c));
            const inkFirst = runCharBoxAt(texts, lead);
            samples.aligned.push({ alignment: para.alignment, box: box(rect),
                                   inkLeft: inkFirst.left + window.scrollX,
                                   inkRight: last.right + window.scrollX });
        }
        // Tabs: only on one-line paragraphs, where the text does not wrap.
        if (oneLine && para.alignment === "left") {
            const targets = tabTargets(para, stops, first);
            let t = 0;
            for (let i = 0; i < shown.length; ++i) {
                if (shown[i].type !== "tab") continue;
                const target = targets[t++];
                const next = shown[i + 1];
                if (!target || !next || next.type !== "text") continue;
                // Half a column: the face's advance may differ a little from 0.1 in.
                const tolerance = 144 * PX_PER_TWIP * 0.45;
                if (target.kind === "decimal" && target.found) {
                    const r = runCharBox(next, target.before);
                    if (!r) continue; // the point lies in a later run
                    near(where, "decimal point of tab " + t, r.left - textLeft,
                         (target.target + target.before * 144) * PX_PER_TWIP, tolerance);
                    samples.decimal.push({ stop: target.stop, box: box(r) });
                } else if (target.kind === "decimal") {
                    const count = Array.from(next.text).length;
                    const r = runCharBox(next, count - 1);
                    if (!r || shown[i + 2] && shown[i + 2].type === "text") continue;
                    near(where, "end of decimal tab " + t, r.right - textLeft,
                         (target.target + count * 144) * PX_PER_TWIP, tolerance);
                } else {
                    const r = runCharBox(next, 0);
                    near(where, "text after tab " + t, r.left - textLeft, target.target * PX_PER_TWIP, tolerance);
                }
            }
        }
        // Samples of ink for the screenshot: whole runs of plain letters.
        for (const run of shown) {
            if (run.type !== "text" || run.nodes.length !== 1 || !oneLine) continue;
            const letters = run.text.replace(/[^A-Za-z0-9]/g, "").length;
            if (letters < 3) continue;
            const range = document.createRange();
            range.selectNodeContents(run.nodes[0]);
            const entry = { box: box(range.getBoundingClientRect()), letters: letters, text: run.text };
            const bold = run.attributes.includes("bold"), under = run.attributes.includes("underline");
            if (bold && !under) samples.bold.push(entry);
            if (under && !bold) samples.underline.push(entry);
            if (!bold && !under && run.attributes.length === 0) samples.normal.push(entry);
        }
    }

    function run() {
        const doc = window.PFS_EXPECT;
        const article = document.querySelector("article.document");
        if (!article) { fail("page", "no article.document"); return; }
        const articleStyle = getComputedStyle(article);
        const textLeft = article.getBoundingClientRect().left + parseFloat(articleStyle.paddingLeft);
        same("page", "face is monospace", /mono|courier/i.test(articleStyle.fontFamily), true);
        advance = checkAdvance(article);
        same("page", "format id", article.dataset.formatId || "0", String(doc.format.id));

        // Tab stops are columns of the ruler; on the document's page they
        // count from its left margin, and one left of it is dropped.
        const page = doc.layout.page || { fromDocument: false, leftMargin: 0 };
        const origin = page.fromDocument ? page.leftMargin : 0;
        const fromMargin = list => list.map(t => Object.assign({}, t, { position: t.position - origin }))
                                       .filter(t => t.position >= 0);
        let stops = fromMargin(doc.layout.tabStops);
        same("page", "text columns", Number(article.dataset.textColumns), page.textColumns || 65);

        const main = article.querySelector("main.body");
        const running = doc.layout.running;
        // The header's sub-documents stand in header.running before the
        // body, the footer's in footer.running after it.
        const blocks = Array.from(article.querySelectorAll("header.running, footer.running"));
        same("running", "running blocks present", blocks.length > 0, running.length > 0);
        if (running.length > 0 && blocks.length > 0) {
            for (const block of blocks) {
                const before = block.tagName === "HEADER";
                ++checks;
                const follows = main && (block.compareDocumentPosition(main) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
                const r = block.getBoundingClientRect(), m = main ? main.getBoundingClientRect() : null;
                if (!main || follows !== before ||
                    (before ? r.bottom > m.top + 0.5 : r.top < m.bottom - 0.5)) {
                    fail("running", "the " + block.tagName.toLowerCase() + " block does not stand " +
                         (before ? "before" : "after") + " the body");
                }
                if (before) samples.header = box(r);
            }
            const subdocs = Array.from(article.querySelectorAll(".running div.subdoc"));
            same("running", "sub-documents in order", subdocs.map(d => Number(d.dataset.number)),
                 running.map(r => r.number));
            running.forEach((sub, i) => {
                if (sub.kind) {
                    const block = subdocs[i] ? subdocs[i].closest(".running") : null;
                    same("running " + i, "block", block ? block.tagName.toLowerCase() : null,
                         sub.kind === "footer" ? "footer" : "header");
                }
                const ps = subdocs[i] ? Array.from(subdocs[i].querySelectorAll("p")) : [];
                const paras = sub.paragraphs.filter(e => e.type === "paragraph");
                same("running " + i, "line count", ps.length, paras.length);
                paras.forEach((para, j) => checkParagraph(ps[j], para, stops, textLeft, "running " + i + " line " + j));
            });
        }

        if (!main) { fail("body", "no main.body"); return; }
        samples.main = box(main.getBoundingClientRect());
        const elements = Array.from(main.children).filter(e => e.tagName === "P" || e.tagName === "HR");
        let k = 0, pageBreaks = 0;
        doc.body.forEach((entry, i) => {
            const where = "body entry " + i;
            if (entry.type === "tabStops") { stops = fromMargin(entry.stops); return; }
            if (entry.type === "running") return;
            const e = elements[k++];
            if (entry.type === "pageBreak") {
                ++pageBreaks;
                if (!e || !e.matches("hr.page-break")) { fail(where, "no page break"); return; }
                same(where, "break after the rule", getComputedStyle(e).breakAfter, "page");
                samples.hr.push({ box: box(e.getBoundingClientRect()) });
                return;
            }
            checkParagraph(e, entry, stops, textLeft, where);
        });
        same("body", "element count", elements.length, k);
        same("body", "page breaks", main.querySelectorAll("hr.page-break").length, pageBreaks);
        // The unnamed flags look as in the PDF: 0x04 a dotted line below,
        // 0x08 a line above, 0x10 a grey shading.
        const looks = {
            flag04: s => s.textDecorationLine.includes("underline") && s.textDecorationStyle === "dotted",
            flag08: s => s.boxShadow !== "none",
            flag10: s => s.backgroundColor !== "rgba(0, 0, 0, 0)" && s.backgroundColor !== "transparent",
        };
        for (const [flag, shows] of Object.entries(looks)) {
            for (const e of article.querySelectorAll("." + flag)) {
                ++checks;
                if (!shows(getComputedStyle(e))) fail("flag", flag + " '" + e.textContent + "' has no look of its own");
            }
        }
        // Embedded commands stand in a style of their own, grey.
        for (const c of article.querySelectorAll("span.command")) {
            ++checks;
            const rgb = getComputedStyle(c).color.match(/\d+/g).map(Number);
            if (!(rgb[0] > 60 && Math.abs(rgb[0] - rgb[1]) < 8 && Math.abs(rgb[1] - rgb[2]) < 8)) {
                fail("command", "'" + c.textContent + "' is not grey but " + getComputedStyle(c).color);
            }
        }
    }

    try {
        run();
    } catch (e) {
        fail("script", String(e && e.stack || e));
    }
    const out = document.createElement("pre");
    out.id = "pfs-check-result";
    out.style.display = "none";
    out.textContent = JSON.stringify({
        failures: failures, checks: checks, samples: samples, advance: advance,
        pageHeight: Math.ceil(document.documentElement.scrollHeight),
    });
    document.body.appendChild(out);
})();
