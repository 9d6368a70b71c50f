"""The detector network in PyTorch, layer for layer the 53-entry table of the C++ detector.

Training adds BatchNorm after the stage, neck and first convolutions; every BatchNorm directly follows a
convolution, so `export_layers` folds it into that convolution and the exported table holds plain
weights and biases only.
"""
import torch
import torch.nn as nn
import torch.nn.functional as F

STRIDES = (8, 16, 32)
HEAD_WIDTHS = {"cls": 1, "bbox": 4, "obj": 1, "kps": 10}
# Table order of the head entries: cls 29-34, bbox 35-40, obj 41-46, kps 47-52, strides 8, 16, 32 each.
HEAD_ORDER = ("cls", "bbox", "obj", "kps")
LAYER_COUNT = 53
WEIGHT_TOTAL = 51600
BIAS_TOTAL = 1584


def layer_table():
    """(in_channels, out_channels, kind, apply_relu) for the 53 entries; kind 1 = pointwise, 2 = depthwise."""
    table = [(32, 16, 1, 1), (16, 16, 1, 0), (16, 16, 2, 1),
             (16, 16, 1, 0), (16, 16, 2, 1), (16, 32, 1, 0), (32, 32, 2, 1),
             (32, 32, 1, 0), (32, 32, 2, 1), (32, 64, 1, 0), (64, 64, 2, 1)]
    for _ in range(11, 29, 2):
        table += [(64, 64, 1, 0), (64, 64, 2, 1)]
    for name in HEAD_ORDER:
        width = HEAD_WIDTHS[name]
        for _ in STRIDES:
            table += [(64, width, 1, 0), (width, width, 2, 0)]
    return table


class Conv(nn.Module):
    """One table entry, optionally followed by a BatchNorm that folds into it at export."""

    def __init__(self, cin, cout, depthwise, bn):
        super().__init__()
        if depthwise:
            self.conv = nn.Conv2d(cin, cout, 3, 1, 1, groups=cin, bias=True)
        else:
            self.conv = nn.Conv2d(cin, cout, 1, 1, 0, bias=True)
        self.bn = nn.BatchNorm2d(cout) if bn else None

    def forward(self, x):
        x = self.conv(x)
        return self.bn(x) if self.bn is not None else x

    def folded(self):
        """Weight and bias of the convolution with the BatchNorm folded in."""
        w = self.conv.weight.detach().double()
        b = self.conv.bias.detach().double()
        if self.bn is not None:
            scale = self.bn.weight.detach().double() / torch.sqrt(self.bn.running_var.double() + self.bn.eps)
            w = w * scale.view(-1, 1, 1, 1)
            b = (b - self.bn.running_mean.double()) * scale + self.bn.bias.detach().double()
        return w, b


class Pair(nn.Module):
    def __init__(self, cin, cout, bn=True):
        super().__init__()
        self.pw = Conv(cin, cout, False, bn)
        self.dw = Conv(cout, cout, True, bn)

    def forward(self, x, relu=True):
        x = self.dw(self.pw(x))
        return F.relu(x) if relu else x


class Unit(nn.Module):
    def __init__(self, cin, cmid, cout):
        super().__init__()
        self.a = Pair(cin, cmid)
        self.b = Pair(cmid, cout)

    def forward(self, x):
        return self.b(self.a(x))


class Head(nn.Module):
    def __init__(self, width, bias=0.0):
        super().__init__()
        self.pair = Pair(64, width, bn=False)
        # Start the depthwise stage as identity so the head begins as a plain 1x1 projection.
        with torch.no_grad():
            dw = self.pair.dw.conv
            dw.weight.zero_()
            dw.weight[:, :, 1, 1] = 1.0
            dw.bias.fill_(bias)

    def forward(self, x):
        return self.pair(x, relu=False)


class TarnNet(nn.Module):
    def __init__(self):
        super().__init__()
        # Entry 0: the 3x3 stride-2 convolution that the C++ side runs as a 1x1 over 27 gathered channels.
        self.conv0 = nn.Conv2d(3, 16, 3, 2, 1, bias=True)
        self.bn0 = nn.BatchNorm2d(16)
        self.stage0 = Pair(16, 16)
        self.stage1 = nn.ModuleList([Unit(16, 16, 32), Unit(32, 32, 64)])
        self.stage2 = Unit(64, 64, 64)
        self.stage3 = Unit(64, 64, 64)
        self.stage4 = Unit(64, 64, 64)
        self.neck = nn.ModuleList([Pair(64, 64) for _ in STRIDES])
        prior = -4.6  # sigmoid ~ 0.01: most cells are background
        self.heads = nn.ModuleDict({
            name: nn.ModuleList([Head(HEAD_WIDTHS[name], prior if name in ("cls", "obj") else 0.0)
                                 for _ in STRIDES])
            for name in HEAD_ORDER})

    def forward(self, x):
        """x: N x 3 x Hp x Wp, BGR 0-255, Hp and Wp multiples of 32.

        Returns {name: [stride 8, 16, 32 outputs]} with raw head values, N x C x H x W.
        """
        x = F.relu(self.bn0(self.conv0(x)))
        x = self.stage0(x)
        x = F.max_pool2d(x, 2)
        x = self.stage1[1](self.stage1[0](x))
        x = F.max_pool2d(x, 2)
        f8 = self.stage2(x)
        f16 = self.stage3(F.max_pool2d(f8, 2))
        f32 = self.stage4(F.max_pool2d(f16, 2))
        n32 = self.neck[2](f32)
        n16 = self.neck[1](F.interpolate(n32, scale_factor=2, mode="nearest") + f16)
        n8 = self.neck[0](F.interpolate(n16, scale_factor=2, mode="nearest") + f8)
        necks = (n8, n16, n32)
        return {name: [self.heads[name][i](necks[i]) for i in range(3)] for name in HEAD_ORDER}

    def table_modules(self):
        """The Conv modules of entries 1-52 in table order (entry 0 is conv0 + bn0)."""
        mods = [self.stage0.pw, self.stage0.dw]
        for unit in (*self.stage1, self.stage2, self.stage3, self.stage4):
            mods += [unit.a.pw, unit.a.dw, unit.b.pw, unit.b.dw]
        for pair in self.neck:
            mods += [pair.pw, pair.dw]
        for name in HEAD_ORDER:
            for head in self.heads[name]:
                mods += [head.pair.pw, head.pair.dw]
        return mods


def _entry0_folded(net):
    w = net.conv0.weight.detach().double()
    b = net.conv0.bias.detach().double()
    bn = net.bn0
    scale = bn.weight.detach().double() / torch.sqrt(bn.running_var.double() + bn.eps)
    return w * scale.view(-1, 1, 1, 1), (b - bn.running_mean.double()) * scale + bn.bias.detach().double()


def export_layers(net):
    """The 53 entries as (weights, biases) float32 flat tensors in the detector's weight order."""
    layers = []
    w, b = _entry0_folded(net)
    # Patch channel ky*9 + kx*3 + c holds image byte c at tap (ky, kx); channels 27-31 are padding.
    w0 = torch.zeros(16, 32, dtype=torch.float64)
    w0[:, :27] = w.permute(0, 2, 3, 1).reshape(16, 27)
    layers.append((w0.reshape(-1).float(), b.float()))
    for mod in net.table_modules():
        w, b = mod.folded()
        if mod.conv.kernel_size == (3, 3):
            # tap t = 3*(dy+1) + (dx+1) outermost, channel innermost
            flat = w[:, 0].reshape(w.shape[0], 9).t().reshape(-1)
        else:
            flat = w[:, :, 0, 0].reshape(-1)
        layers.append((flat.float(), b.float()))
    return layers


def load_layers(net, layers):
    """Inverse of `export_layers`: sets the convolutions from plain table entries, BatchNorms to identity."""
    with torch.no_grad():
        w0, b0 = layers[0]
        net.conv0.weight.copy_(w0.reshape(16, 32)[:, :27].reshape(16, 3, 3, 3).permute(0, 3, 1, 2))
        net.conv0.bias.copy_(b0)
        bns = [net.bn0]
        for mod, (w, b) in zip(net.table_modules(), layers[1:]):
            conv = mod.conv
            if conv.kernel_size == (3, 3):
                conv.weight.copy_(w.reshape(9, -1).t().reshape(conv.weight.shape))
            else:
                conv.weight.copy_(w.reshape(conv.weight.shape))
            conv.bias.copy_(b)
            if mod.bn is not None:
                bns.append(mod.bn)
        for bn in bns:
            bn.running_mean.zero_()
            bn.running_var.fill_(1.0 - bn.eps)
            bn.weight.fill_(1.0)
            bn.bias.zero_()


def strip_batchnorm(net):
    """Removes the (identity) BatchNorms after `load_layers`, leaving exactly the table's arithmetic."""
    net.bn0 = nn.Identity()
    for mod in net.table_modules():
        mod.bn = None
    return net


def pad_to_32(x):
    """Zero-pads N x C x H x W on the right and bottom to multiples of 32, as the detector does."""
    h, w = x.shape[-2:]
    hp, wp = ((h - 1) // 32) * 32 + 32, ((w - 1) // 32) * 32 + 32
    return F.pad(x, (0, wp - w, 0, hp - h))
