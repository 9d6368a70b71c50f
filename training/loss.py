"""Training loss for the one-prior-per-cell heads, decoded the way the C++ detector decodes them."""
import torch
import torch.nn.functional as F

from model import STRIDES

def flatten(out, name):
    """B x N x C over all cells, stride 8 cells first, each map row by row."""
    return torch.cat([t.permute(0, 2, 3, 1).reshape(t.shape[0], -1, t.shape[1]) for t in out[name]], 1)


def cell_priors(out):
    """(px, py, stride) per cell for the maps in `out`, as in the detector: upper-left corners."""
    px, py, st = [], [], []
    for t, s in zip(out["cls"], STRIDES):
        h, w = t.shape[-2:]
        ys, xs = torch.meshgrid(torch.arange(h), torch.arange(w), indexing="ij")
        px.append((xs * s).reshape(-1))
        py.append((ys * s).reshape(-1))
        st.append(torch.full((h * w,), s))
    return torch.cat(px).float(), torch.cat(py).float(), torch.cat(st).float()


def decode_boxes(d, px, py, st):
    """Centre = d * s + prior, half size = e^d * s / 2; the exponent is clamped for training stability."""
    cx = d[..., 0] * st + px
    cy = d[..., 1] * st + py
    hw = torch.exp(d[..., 2].clamp(-6, 6)) * st * 0.5
    hh = torch.exp(d[..., 3].clamp(-6, 6)) * st * 0.5
    return torch.stack([cx - hw, cy - hh, cx + hw, cy + hh], -1)


def iou_giou(a, b):
    """IoU and generalised IoU of matching rows of two x1 y1 x2 y2 box sets."""
    iw = (torch.min(a[:, 2], b[:, 2]) - torch.max(a[:, 0], b[:, 0])).clamp(min=0)
    ih = (torch.min(a[:, 3], b[:, 3]) - torch.max(a[:, 1], b[:, 1])).clamp(min=0)
    inter = iw * ih
    union = (a[:, 2] - a[:, 0]) * (a[:, 3] - a[:, 1]) + (b[:, 2] - b[:, 0]) * (b[:, 3] - b[:, 1]) - inter
    iou = inter / union.clamp(min=1e-6)
    ew = torch.max(a[:, 2], b[:, 2]) - torch.min(a[:, 0], b[:, 0])
    eh = torch.max(a[:, 3], b[:, 3]) - torch.min(a[:, 1], b[:, 1])
    enclose = (ew * eh).clamp(min=1e-6)
    return iou, iou - (enclose - union) / enclose


def quality_focal(logit, target, mask):
    """Quality focal loss: BCE against a soft target, down-weighted where the prediction is already close."""
    p = torch.sigmoid(logit)
    loss = F.binary_cross_entropy_with_logits(logit, target, reduction="none") * (p - target).abs().pow(2)
    return (loss * mask).sum()


def detector_loss(out, pos, neg, tbox, tlm, tlm_ok, box_weight, landmark_weight):
    """Loss terms (dict of scalars, total under "loss") for one batch."""
    px, py, st = cell_priors(out)
    d = flatten(out, "bbox")
    boxes = decode_boxes(d, px, py, st)
    cls = flatten(out, "cls")[..., 0]
    obj = flatten(out, "obj")[..., 0]
    npos = max(int(pos.sum()), 1)

    pb, tb = boxes[pos], tbox[pos]
    iou, giou = iou_giou(pb, tb)
    box_loss = (1.0 - giou).sum() / npos

    # cls learns the localisation quality (IoU) at positives, obj learns face vs background; the detector's
    # score sqrt(cls * obj) then ranks well-placed boxes first.
    cls_target = torch.zeros_like(cls)
    cls_target[pos] = iou.detach().clamp(min=0.05)
    obj_target = pos.float()
    active = (pos | neg).float()
    cls_loss = quality_focal(cls, cls_target, active) / npos
    obj_loss = quality_focal(obj, obj_target, active) / npos

    lm_cells = pos & tlm_ok
    if lm_cells.any():
        k = flatten(out, "kps")[lm_cells].reshape(-1, 5, 2)
        s = st.expand_as(pos)[lm_cells][:, None]
        pts = torch.stack([k[..., 0] * s + px.expand_as(pos)[lm_cells][:, None],
                           k[..., 1] * s + py.expand_as(pos)[lm_cells][:, None]], -1)
        fb = tbox[lm_cells]
        scale = ((fb[:, 2] - fb[:, 0]) * (fb[:, 3] - fb[:, 1])).clamp(min=1).sqrt()[:, None, None]
        err = (pts - tlm[lm_cells].reshape(-1, 5, 2)) / scale
        lm_loss = F.smooth_l1_loss(err, torch.zeros_like(err), beta=0.02, reduction="sum") / lm_cells.sum()
    else:
        lm_loss = boxes.sum() * 0.0
    total = box_weight * box_loss + cls_loss + obj_loss + landmark_weight * lm_loss
    return {"loss": total, "box": box_loss.detach(), "cls": cls_loss.detach(), "obj": obj_loss.detach(),
            "lm": lm_loss.detach(), "iou": iou.detach().mean() if len(iou) else torch.tensor(0.0)}
