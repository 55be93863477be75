"""Document.to_dict(): a read document as plain data (dicts, lists, strings,
numbers, None), ready for json.dumps, pickling or a data frame, in the shape
such tools know: {"metadata": ..., "content": the text, ...}."""


def _fields(record):
    # Run, Paragraph, RunningLine and Layout are struct sequences, which name
    # their fields in __match_args__.
    return dict(zip(type(record).__match_args__, record))


def _paragraph(paragraph):
    d = _fields(paragraph)
    d["runs"] = [_fields(run) for run in paragraph.runs]
    return d


def document_to_dict(self):
    """The document as plain data: {"metadata": self.metadata (a copy),
    "content": self.text, "layout": the Layout's fields or None,
    "running_lines": [...], "paragraphs": [... with their "runs"]}, each
    record a dict of its fields."""
    return {
        "metadata": dict(self.metadata),
        "content": self.text,
        "layout": None if self.layout is None else _fields(self.layout),
        "running_lines": [_fields(line) for line in self.running_lines],
        "paragraphs": [_paragraph(p) for p in self.paragraphs],
    }
